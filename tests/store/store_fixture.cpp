/*
 * Gives the store tests throwaway directories, whole-file byte access and child processes with
 * captured stdout. A ScratchDir owns its directory, so files made there vanish with the object.
 * runProbe passes its arguments to runProgram, which spawns the child, reads the pipe to its end
 * and only then collects the exit status into a ProbeRun.
 */
#include "store_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace store_test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() : ScratchDir(fs::temp_directory_path().string()) {}

ScratchDir::ScratchDir(const std::string& base) {
    std::string pattern = (fs::path(base) / "clanwood-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp creates the directory with mode 0700; 0755 lets a probe running as nobody enter and
    // list it, but not add files.
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Deleting entries needs write permission on the directory, which a test may have taken away.
    // The error_code overloads keep this destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string systemTempDirectory() {
    return P_tmpdir;
}

std::vector<std::string> ScratchDir::names() const {
    std::vector<std::string> list;
    for (const auto& item : fs::directory_iterator(path_)) list.push_back(item.path().filename().string());
    std::sort(list.begin(), list.end());
    return list;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ProbeRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end before reading: while a copy stays open, read never
    // reports end of file.
    close(pipeEnds[1]);
    if (rc != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    ProbeRun run;
    char buffer[4096];
    // Drain the pipe before waitpid: a child that prints more than the pipe holds would block in
    // write and never exit.
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProbeRun runProbe(const std::vector<std::string>& args) {
    return runProgram(STORE_PROBE, args);
}

} // namespace store_test
