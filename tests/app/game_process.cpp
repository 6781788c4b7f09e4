/*
 * Starts a program with posix_spawn, reads its standard output and standard error through two
 * pipes until both close, then waits for it and returns the text with its exit code or signal. The
 * game runs through the same path as other programs, with only the binary filled in. The parent
 * has to close its own write ends before reading, or the end of the output would never arrive.
 */
#include "game_process.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

std::vector<std::string> GameRun::errorLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    // A search from the end limited to position 0 matches only at the start of the line, and 7 is
    // the length of the prefix cut off.
    while (std::getline(in, line))
        if (line.rfind("error: ", 0) == 0) lines.push_back(line.substr(7));
    return lines;
}

GameRun runGame(const std::vector<std::string>& args) {
    return runProgram(CLANWOOD_BINARY, args);
}

GameRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    GameRun run;
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made as descriptors
    // 1 and 2 do not inherit the flag. If a pipe can't be made, the caller sees exit code -1.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into the strings of argv, so argv must stay unchanged until the spawn.
    // The null ends the list.
    std::vector<char*> argp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc == 0) {
        // Both pipes are drained together, so a child that fills one never blocks.
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        std::string* sinks[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (int i = 0; i < 2; ++i) {
                // A closed pipe may report only a hang-up, so that also leads to a read, which
                // returns 0 at the end.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, std::size_t(n));
                } else if (n == 0 || errno != EINTR) {
                    // poll skips negative descriptors, so a finished pipe drops out while the
                    // other is still read.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by signal 9 leaves exitCode at -1 and sets signal to 9.
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    }
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

std::vector<std::string> gameSceneArgs(const std::string& dataDir, std::vector<std::string> more) {
    more.insert(more.begin(),
                {"--data-dir", dataDir, "--scene", std::string(CLANWOOD_ASSET_DIR) + "/scenes/game.json"});
    return more;
}

} // namespace test_support
