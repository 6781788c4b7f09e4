#pragma once
// Named debug actions: the debug overlay shows one button per command, and
// input scripts can run one by name. Modules add theirs while they live and
// remove them when they go.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DebugCommands {
public:
    // Adds a command; returns an id for removal. A second command of one name
    // is kept apart and runs after the first.
    static int add(std::string name, std::function<void()> action);
    static void remove(int id);
    // The names, in the order they were added (a name once).
    static std::vector<std::string> names();
    // Runs every command of that name; false when there is none.
    static bool run(std::string_view name);
};

} // namespace platform
