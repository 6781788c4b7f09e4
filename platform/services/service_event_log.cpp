#include "platform/services/service_event_log.h"

#include <filesystem>
#include <sqlite3.h>

#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/process_context.h"
#include "platform/core/settings.h"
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
    std::uint64_t sinceSizeCheck = 0;
};

// The file's size is looked at every this many rows; a row is small, so the
// file overshoots its cap by little between looks.
constexpr std::uint64_t kRowsBetweenSizeChecks = 256;
// Oldest rows deleted at a time, until the file is back under 3/4 of its cap.
constexpr int kRowsPerTrim = 1000;
constexpr double kDefaultMaxMegabytes = 16;

std::int64_t pragmaNumber(sqlite3* db, const char* pragma) {
    sqlite3_stmt* q = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, pragma, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return n;
}

// Bytes the rows take: pages in use (freed pages are reused by new rows).
std::int64_t usedBytes(sqlite3* db) {
    return (pragmaNumber(db, "PRAGMA page_count") - pragmaNumber(db, "PRAGMA freelist_count")) *
           pragmaNumber(db, "PRAGMA page_size");
}

double capBytes() {
    const double megabytes =
        Settings::global().getNumber("services.eventLog.maxMegabytes", kDefaultMaxMegabytes);
    return (megabytes > 0 ? megabytes : kDefaultMaxMegabytes) * 1024 * 1024;
}

// Keeps the file under its cap (services.eventLog.maxMegabytes) by deleting
// the oldest rows in batches; one info line says how many went.
void trimToCap(EventLogState& s) {
    const double cap = capBytes();
    if (double(usedBytes(s.db)) <= cap) return;
    std::int64_t deleted = 0;
    while (double(usedBytes(s.db)) > cap * 0.75) {
        const std::string sql = "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT " +
                                std::to_string(kRowsPerTrim) + ")";
        if (sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) break;
        const int gone = sqlite3_changes(s.db);
        if (gone == 0) break;
        deleted += gone;
    }
    Console::info("service event log " + ServiceEventLog::filePath() + ": over its cap of " +
                  formatFloat(float(cap / (1024 * 1024))) + " MB; deleted the oldest " +
                  std::to_string(deleted) + " events");
}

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
    trimToCap(s); // a file from earlier runs may be over the cap already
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
    if (++s.sinceSizeCheck >= kRowsBetweenSizeChecks) {
        s.sinceSizeCheck = 0;
        trimToCap(s);
    }
}

std::uint64_t ServiceEventLog::appendCount() {
    return logState().rows;
}

} // namespace platform
