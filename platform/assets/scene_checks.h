#pragma once
// Checks that run after a scene loads. A component class declares its rule
// once (e.g. "every building site has its own store index"); a broken rule is
// a warning line naming the objects involved, and the scene still loads.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Object;

class SceneCheckReport {
public:
    explicit SceneCheckReport(std::string check) : check_(std::move(check)) {}
    // Writes "scene check <name>: <message>: <object path>, <object path>".
    void warn(const std::string& message, const std::vector<const Object*>& objects = {});
    int warnings() const { return warnings_; }

private:
    std::string check_;
    int warnings_ = 0;
};

// All objects of the loaded scene (inactive ones too), roots first, depth first.
using SceneCheck = std::function<void(const std::vector<Object*>& objects, SceneCheckReport& report)>;

class SceneChecks {
public:
    static void add(std::string name, SceneCheck check);
    // A check over every component of type T in the scene, inactive ones too.
    template <class T>
    static void addFor(std::string name,
                       std::function<void(const std::vector<T*>&, SceneCheckReport&)> check);
    static void clear();
    // Runs every check over the trees below `roots`; returns the warning count.
    static int run(const std::vector<Object*>& roots);
};

} // namespace platform

#include "platform/core/object.h"

template <class T>
void platform::SceneChecks::addFor(std::string name,
                                   std::function<void(const std::vector<T*>&, SceneCheckReport&)> check) {
    add(std::move(name),
        [check = std::move(check)](const std::vector<Object*>& objects, SceneCheckReport& report) {
            std::vector<T*> found;
            for (Object* o : objects) {
                auto here = o->getComponents<T>();
                found.insert(found.end(), here.begin(), here.end());
            }
            check(found, report);
        });
}
