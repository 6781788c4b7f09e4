#include "app/output_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace app {

namespace {

bool failed(std::string& error, const std::string& flag, const std::string& path, const std::string& why) {
    error = flag + ": cannot open \"" + path + "\": " + why;
    return false;
}

} // namespace

bool checkOutputFile(const std::string& flag, const std::string& path, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failed(error, flag, path, std::strerror(EISDIR));
        // A device or a FIFO (/dev/null, a pipe) is the caller's choice; only
        // a regular file is tried for writing, without changing it.
        if (!S_ISREG(st.st_mode)) return true;
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return failed(error, flag, path, std::strerror(errno));
        ::close(fd);
        return true;
    }
    if (errno != ENOENT) return failed(error, flag, path, std::strerror(errno));
    // Made and removed again: the folder exists and takes new files.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failed(error, flag, path, std::strerror(errno));
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

bool checkOutputFolder(const std::string& flag, const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    auto refuse = [&](const std::string& why) {
        error = flag + ": cannot write to \"" + path + "\": " + why;
        return false;
    };
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) return refuse("it is a file, not a folder");
    } else {
        fs::path folder = fs::path(path).lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path(); // "out/" names "out"
        fs::path parent = folder.parent_path();
        if (parent.empty()) parent = fs::current_path(ec);
        if (!fs::is_directory(parent, ec))
            return refuse("its folder \"" + parent.string() + "\" does not exist");
        if (::mkdir(path.c_str(), 0755) != 0) return refuse(std::strerror(errno));
    }
    std::string probe = (fs::path(path) / ".clanwood-write-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return refuse(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool checkOutputPaths(const Options& o, std::string& error) {
    const std::vector<std::pair<const char*, const std::string*>> files = {
        {"--log", &o.log},
        {"--write-journal", &o.writeJournal},
        {"--record", &o.record},
        {"--screenshot", &o.screenshot},
        {"--audio-out", &o.audioOut},
        {"--layout-report", &o.layoutReport},
    };
    for (const auto& [flag, path] : files)
        if (!path->empty() && !checkOutputFile(flag, *path, error)) return false;
    return o.report.empty() || checkOutputFolder("--report", o.report, error);
}

} // namespace app
