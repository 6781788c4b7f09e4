#pragma once
// Runs the real executable as a child process, started directly (no shell),
// and collects its exit code, standard output and standard error.
#include <string>
#include <vector>

namespace test_support {

struct GameRun {
    int exitCode = -1; // -1 when it did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;
    // The "error: " lines of standard error, without the prefix.
    std::vector<std::string> errorLines() const;
};

GameRun runGame(const std::vector<std::string>& args);
// Runs another program (a path, not looked up on PATH) the same way.
GameRun runProgram(const std::string& program, const std::vector<std::string>& args);
// Flags for a run on the shipped game scene with its store in `dataDir`, followed by `more`.
std::vector<std::string> gameSceneArgs(const std::string& dataDir, std::vector<std::string> more);

} // namespace test_support
