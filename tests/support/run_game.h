#pragma once
// Runs the real executable headless and collects what it printed on stdout.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace test_support {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

// `args` follow "--headless --seed 7"; stderr is dropped (use --log to keep the console).
inline RunResult runGame(const std::string& args) {
    std::string command = std::string(CLANWOOD_BINARY) + " --headless --seed 7 " + args + " 2>/dev/null";
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace test_support
