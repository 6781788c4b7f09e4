#pragma once
// Test helpers: a scratch directory, file bytes, and runs of store_probe.
#include <string>
#include <vector>

namespace store_test {

// A fresh directory under the temp directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in the directory, sorted.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

struct ProbeRun {
    bool killed = false; // ended by SIGKILL
    int exitCode = -1;
    std::string out;
};
// Runs store_probe with these arguments (no shell) and collects its output.
ProbeRun runProbe(const std::vector<std::string>& args);
// Runs any program the same way.
ProbeRun runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace store_test
