/*
 * Keeps the registered scene checks in a slot of the current ProcessContext and runs them in the
 * order they were added. A run flattens the trees below the given roots once, then hands that same
 * list to each check with a fresh report and sums the warnings.
 */
#include "platform/assets/scene_checks.h"

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/core/transform.h"

namespace platform {

namespace {
struct Entry {
    std::string name;
    SceneCheck check;
};
struct CheckList {
    std::vector<Entry> entries;
};
std::vector<Entry>& checks() {
    return ProcessContext::current().slot<CheckList>().entries;
}
void collect(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) collect(&c->object(), out);
}
} // namespace

void SceneCheckReport::warn(const std::string& message, const std::vector<const Object*>& objects) {
    std::string line = "scene check " + check_ + ": " + message;
    // The first path follows a colon, later ones a comma; without objects the line ends after the
    // message.
    for (std::size_t i = 0; i < objects.size(); ++i) line += (i ? ", " : ": ") + objects[i]->path();
    Console::warning(line);
    ++warnings_;
}

void SceneChecks::add(std::string name, SceneCheck check) {
    checks().push_back({std::move(name), std::move(check)});
}
void SceneChecks::clear() {
    checks().clear();
}

int SceneChecks::run(const std::vector<Object*>& roots) {
    // With no checks registered, the trees are not walked.
    if (checks().empty()) return 0;
    std::vector<Object*> objects;
    for (Object* r : roots) collect(r, objects);
    int total = 0;
    for (auto& e : checks()) {
        SceneCheckReport report(e.name);
        e.check(objects, report);
        total += report.warnings();
    }
    return total;
}

} // namespace platform
