#include "app/autoplay/autoplay_report.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace app {

bool drawReportChart(const std::string& script, const std::string& dir, std::string& error) {
    if (!std::filesystem::is_regular_file(script)) {
        error = "--report: the chart script \"" + script + "\" is missing";
        return false;
    }
    // Started directly, not through a shell: the folder is an argument, never a command.
    std::string bash = "bash";
    std::vector<char*> argv{bash.data(), const_cast<char*>(script.c_str()), const_cast<char*>(dir.c_str()),
                            nullptr};
    pid_t pid = 0;
    if (int rc = posix_spawnp(&pid, "bash", nullptr, nullptr, argv.data(), environ); rc != 0) {
        error = "--report: cannot run \"" + script + "\": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "--report: \"" + script + "\" could not draw the chart";
        return false;
    }
    return true;
}

} // namespace app
