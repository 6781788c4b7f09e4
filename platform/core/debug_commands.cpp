#include "platform/core/debug_commands.h"
#include "platform/core/process_context.h"

#include <algorithm>

namespace platform {

namespace {

struct DebugCommand {
    int id;
    std::string name;
    std::function<void()> action;
};

// One list for the process: commands are added from inside frames (module
// start-up), where no new World system may be made.
struct CommandList {
    std::vector<DebugCommand> commands;
    int nextId = 1;
};

CommandList& list() {
    return ProcessContext::current().slot<CommandList>();
}

} // namespace

int DebugCommands::add(std::string name, std::function<void()> action) {
    if (!action) return 0;
    CommandList& l = list();
    int id = l.nextId++;
    l.commands.push_back({id, std::move(name), std::move(action)});
    return id;
}

void DebugCommands::remove(int id) {
    std::erase_if(list().commands, [id](const DebugCommand& c) { return c.id == id; });
}

std::vector<std::string> DebugCommands::names() {
    std::vector<std::string> out;
    for (const DebugCommand& c : list().commands)
        if (std::find(out.begin(), out.end(), c.name) == out.end()) out.push_back(c.name);
    return out;
}

bool DebugCommands::run(std::string_view name) {
    std::vector<std::function<void()>> actions; // a command may add or remove commands
    for (const DebugCommand& c : list().commands)
        if (c.name == name) actions.push_back(c.action);
    for (auto& action : actions) action();
    return !actions.empty();
}

} // namespace platform
