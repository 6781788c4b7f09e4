#include "platform/services/service_event_log.h"

#include <filesystem>
#include <sqlite3.h>

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/core/world.h"
#include "platform/store/journal_mode.h"
#include "platform/store/store.h"

namespace platform {

namespace {
struct EventLogState {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool failed = false;    // reported once; appends are dropped until close()
    std::uint64_t rows = 0; // rows written since start
};
void closeState(EventLogState& s);
// The log's own slot of the process context: the database closes with it.
struct EventLogSlot {
    EventLogState state;
    ~EventLogSlot() { closeState(state); }
};
EventLogState& logState() {
    return ProcessContext::current().slot<EventLogSlot>().state;
}

void closeState(EventLogState& s) {
    if (s.insert) sqlite3_finalize(s.insert);
    if (s.db) sqlite3_close(s.db);
    s.insert = nullptr;
    s.db = nullptr;
}

bool openState(EventLogState& s) {
    const std::string path = ServiceEventLog::filePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    auto fail = [&](const std::string& why) {
        Console::error("service event log " + path + ": " + why + "; service events are not recorded");
        closeState(s);
        s.failed = true;
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        return fail(s.db ? sqlite3_errmsg(s.db) : "cannot open");
    sqlite3_busy_timeout(s.db, 1000);
    // A log row need not reach the disk before the frame goes on (WAL with NORMAL
    // sync loses no committed row on a crash of the game, only on a power cut;
    // in a browser, see journal_mode.h).
    const std::string schema =
        std::string("PRAGMA journal_mode=") + kSqliteJournalMode +
        "; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time REAL, service TEXT,"
        " name TEXT, detail TEXT);";
    if (sqlite3_exec(s.db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(s.db));
    if (sqlite3_prepare_v2(s.db, "INSERT INTO events(time, service, name, detail) VALUES(?1, ?2, ?3, ?4)", -1,
                           &s.insert, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(s.db));
    return true;
}
} // namespace

std::string ServiceEventLog::filePath() {
    return dataDirectory() + "/services.db";
}

void ServiceEventLog::close() {
    closeState(logState());
    logState().failed = false;
}

void ServiceEventLog::append(std::string_view service, std::string_view name, std::string_view detail) {
    EventLogState& s = logState();
    if (s.failed) return;
    if (!s.db && !openState(s)) return;
    World* world = World::currentOrNull();
    sqlite3_bind_double(s.insert, 1, world ? world->clock().realtimeSinceStartup() : 0.0);
    // An empty view may carry no pointer, which would bind NULL; texts stay texts.
    auto bind = [&](int at, std::string_view text) {
        sqlite3_bind_text(s.insert, at, text.empty() ? "" : text.data(), int(text.size()), SQLITE_TRANSIENT);
    };
    bind(2, service);
    bind(3, name);
    bind(4, detail);
    if (sqlite3_step(s.insert) != SQLITE_DONE) {
        Console::error("service event log " + filePath() + ": " + sqlite3_errmsg(s.db) +
                       "; service events are not recorded");
        closeState(s);
        s.failed = true;
        return;
    }
    sqlite3_reset(s.insert);
    sqlite3_clear_bindings(s.insert);
    ++s.rows;
}

std::uint64_t ServiceEventLog::appendCount() {
    return logState().rows;
}

} // namespace platform
