#include "platform/core/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/console.h"

extern char** environ;

namespace platform {

bool launchURLOpener(std::string arg) {
    // One argument to xdg-open, no shell in between. It runs as a grandchild:
    // the short-lived child starts it and exits at once, so the game reaps
    // that child here and the opener, reparented, never lingers as a zombie.
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        pid_t opener = 0;
        _exit(posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ) == 0 ? 0 : 127);
    }
    int status = 0;
    bool started = child > 0;
    if (started) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!started) {
        Console::error("could not start xdg-open for " + arg);
        return false;
    }
    return true;
}

} // namespace platform
