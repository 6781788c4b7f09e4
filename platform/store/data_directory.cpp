#include "platform/core/process_context.h"
#include "platform/store/store.h"

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
struct DataDirectoryState {
    std::optional<std::string> chosen; // set with setDataDirectory
    std::string current;               // what dataDirectory() last returned
};
DataDirectoryState& directoryState() {
    return ProcessContext::current().slot<DataDirectoryState>();
}
std::optional<std::string>& overrideDirectory() {
    return directoryState().chosen;
}
} // namespace

std::string defaultDataDirectory() {
    // The base directory rules: a relative XDG_DATA_HOME is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/clanwood";
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && home[0]) return std::string(home) + "/.local/share/clanwood";
    return "clanwood"; // no home at all: next to the working directory
}

void setDataDirectory(std::string dir) {
    if (dir.empty())
        overrideDirectory().reset();
    else
        overrideDirectory() = std::move(dir);
}

const std::string& dataDirectory() {
    std::string& current = directoryState().current;
    current = overrideDirectory() ? *overrideDirectory() : defaultDataDirectory();
    return current;
}

std::string storeFilePath() {
    return dataDirectory() + "/store.db";
}

} // namespace platform
