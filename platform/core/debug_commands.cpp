#include "platform/core/debug_commands.h"

#include <algorithm>

#include "platform/core/system.h"
#include "platform/core/world.h"

namespace platform {

namespace {

struct DebugCommand {
    int id;
    std::string name;
    std::function<void()> action;
};

// The commands of one World.
class DebugCommandSystem : public System {
public:
    explicit DebugCommandSystem(World&) {}
    std::vector<DebugCommand> commands;
    int nextId = 1;
};

DebugCommandSystem* commandsOrNull() {
    World* world = World::currentOrNull();
    return world ? &world->system<DebugCommandSystem>() : nullptr;
}

} // namespace

int DebugCommands::add(std::string name, std::function<void()> action) {
    DebugCommandSystem* s = commandsOrNull();
    if (!s || !action) return 0;
    int id = s->nextId++;
    s->commands.push_back({id, std::move(name), std::move(action)});
    return id;
}

void DebugCommands::remove(int id) {
    DebugCommandSystem* s = commandsOrNull();
    if (!s) return;
    std::erase_if(s->commands, [id](const DebugCommand& c) { return c.id == id; });
}

std::vector<std::string> DebugCommands::names() {
    std::vector<std::string> out;
    if (DebugCommandSystem* s = commandsOrNull())
        for (const DebugCommand& c : s->commands)
            if (std::find(out.begin(), out.end(), c.name) == out.end()) out.push_back(c.name);
    return out;
}

bool DebugCommands::run(std::string_view name) {
    DebugCommandSystem* s = commandsOrNull();
    if (!s) return false;
    std::vector<std::function<void()>> actions; // a command may add or remove commands
    for (const DebugCommand& c : s->commands)
        if (c.name == name) actions.push_back(c.action);
    for (auto& action : actions) action();
    return !actions.empty();
}

} // namespace platform
