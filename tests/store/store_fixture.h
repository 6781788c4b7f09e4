#pragma once
// Test helpers: a scratch directory, file bytes, and runs of store_probe.
#include <string>
#include <vector>

namespace store_test {

// A fresh directory under the temp directory ($TMPDIR, else /tmp), or under
// `base`, readable by every user; removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    explicit ScratchDir(const std::string& base);
    ~ScratchDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in the directory, sorted.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// The system's temporary directory, whatever $TMPDIR says: every user can
// reach it, so a probe run as nobody finds its files there.
std::string systemTempDirectory();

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
