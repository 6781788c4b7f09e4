#pragma once
// The platform services' event log: every call and event a service stand-in
// sees becomes one row of an SQLite table in the data directory, so a designer
// can query what was reported:
//     events(id INTEGER PRIMARY KEY, time REAL, service TEXT, name TEXT, detail TEXT)
// `time` is the runtime's real time since start-up. Secrets never reach it.
// The file stays under services.eventLog.maxMegabytes (default 16): past it
// the oldest rows are deleted in batches, with one info line.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ServiceEventLog {
public:
    // Appends one row; the file is opened on first use. A file that cannot be
    // opened or is not a database is reported once and left untouched.
    static void append(std::string_view service, std::string_view name, std::string_view detail = {});
    // services.db in the data directory.
    static std::string filePath();
    // Closes the file; the next append opens it again (after a data directory change).
    static void close();
    // Rows written since start (a file system that must be flushed watches it).
    static std::uint64_t appendCount();
};

} // namespace platform
