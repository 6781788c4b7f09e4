#include "platform/store/store_file.h"

#include "platform/store/journal_mode.h"
#include "platform/store/store_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <sqlite3.h>

namespace platform::store_detail {

namespace {

// The table, one row per entry, readable with
//   sqlite3 store.db 'select * from entries'
//   key    the entry's key; a BLOB when it holds a NUL byte or is not UTF-8
//   kind   'int', 'float' or 'string'
//   value  INTEGER for int, REAL for float (NULL stands for NaN, which SQLite
//          cannot hold), TEXT for string (a BLOB under the same rule as key)
// `value` has no declared type so SQLite keeps each value as it was bound.
constexpr const char* createTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";

bool isNotAStore(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

FileOpenOutcome failure(sqlite3* db, int code) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {isNotAStore(code) ? FileStatus::NotAStore : FileStatus::Unwritable, std::move(reason)};
}

// Keys and string values are bound by length, so any bytes go through; text
// that SQLite would not hold as clean UTF-8 is bound as a BLOB instead.
int bindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
    const bool text = bytes.find('\0') == std::string_view::npos && isUtf8(bytes);
    if (text)
        return sqlite3_bind_text64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC, SQLITE_UTF8);
    return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_BLOB) {
        const void* data = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return data ? std::string(static_cast<const char*>(data), std::size_t(size)) : std::string();
    }
    const unsigned char* data = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return data ? std::string(reinterpret_cast<const char*>(data), std::size_t(size)) : std::string();
}

// One row as an entry; false with the reason when the row is not one.
bool readRow(sqlite3_stmt* row, StoreEntry& entry, std::string& why) {
    if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
        why = "the key is NULL";
        return false;
    }
    entry.key = columnBytes(row, 0);
    const std::string kind = columnBytes(row, 1);
    const int valueType = sqlite3_column_type(row, 2);
    if (kind == enumName(StoreKind::Int)) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (valueType != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            why = "an int entry needs a 32-bit integer value";
            return false;
        }
        entry.kind = StoreKind::Int;
        entry.intValue = std::int32_t(value);
    } else if (kind == enumName(StoreKind::Float)) {
        if (valueType == SQLITE_NULL) {
            entry.floatValue = std::numeric_limits<float>::quiet_NaN();
        } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
            entry.floatValue = float(sqlite3_column_double(row, 2));
        } else {
            why = "a float entry needs a number value";
            return false;
        }
        entry.kind = StoreKind::Float;
    } else if (kind == enumName(StoreKind::String)) {
        if (valueType != SQLITE_TEXT && valueType != SQLITE_BLOB) {
            why = "a string entry needs a text value";
            return false;
        }
        entry.kind = StoreKind::String;
        entry.stringValue = columnBytes(row, 2);
    } else {
        why = "unknown kind \"" + escapeStoreText(kind) + "\"";
        return false;
    }
    return true;
}

// Checks, without writing anything, that the file is a sound store: no
// damage, and either no tables at all (a new file: `empty`) or our table.
FileOpenOutcome inspect(sqlite3* db, bool& empty) {
    sqlite3_stmt* statement = nullptr;
    auto finish = [&](FileOpenOutcome outcome) {
        sqlite3_finalize(statement);
        return outcome;
    };

    // A damaged or truncated file shows here even when its first page reads.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return finish(failure(db, rc));
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) return finish(failure(db, rc));
    const std::string verdict = columnBytes(statement, 0);
    if (verdict != "ok") return finish({FileStatus::NotAStore, "damaged: " + escapeStoreText(verdict)});
    sqlite3_finalize(statement);
    statement = nullptr;

    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return finish(failure(db, rc));
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) return finish(failure(db, rc));
    empty = sqlite3_column_int(statement, 0) == 0;
    sqlite3_finalize(statement);
    statement = nullptr;
    if (empty) return finish({});

    // The layout must be ours: an entries table with exactly these columns.
    rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('entries') ORDER BY cid", -1, &statement,
                            nullptr);
    if (rc != SQLITE_OK) return finish(failure(db, rc));
    std::string columns;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) columns += columnBytes(statement, 0) + ",";
    if (rc != SQLITE_DONE) return finish(failure(db, rc));
    if (columns != "key,kind,value,") {
        return finish({FileStatus::NotAStore,
                       columns.empty() ? "no entries table" : "the entries table has other columns"});
    }
    return finish({});
}

// Reads every row of the table; rows that are not entries are listed.
FileOpenOutcome readEntries(sqlite3* db, LoadedEntries& loaded) {
    sqlite3_stmt* statement = nullptr;
    auto finish = [&](FileOpenOutcome outcome) {
        sqlite3_finalize(statement);
        return outcome;
    };
    int rc;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value, rowid FROM entries", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return finish(failure(db, rc));
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        StoreEntry entry;
        std::string why;
        if (readRow(statement, entry, why)) {
            loaded.entries.push_back(std::move(entry));
        } else {
            loaded.unreadable.push_back("entry \"" + escapeStoreText(entry.key) + "\": " + why);
            loaded.unreadableRows.push_back(sqlite3_column_int64(statement, 3));
        }
    }
    if (rc != SQLITE_DONE) return finish(failure(db, rc));
    return finish({});
}

// Moves the rows that are not entries into `unreadable_entries` (same columns,
// values copied as stored, plus the reason), in one transaction. False leaves
// the file as it was.
bool moveUnreadableRows(sqlite3* db, const LoadedEntries& loaded) {
    if (loaded.unreadableRows.empty()) return true;
    if (sqlite3_exec(db,
                     "BEGIN IMMEDIATE;"
                     "CREATE TABLE IF NOT EXISTS unreadable_entries(key, kind, value, reason TEXT)",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    sqlite3_stmt* copy = nullptr;
    sqlite3_stmt* drop = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO unreadable_entries(key, kind, value, reason) "
                                 "SELECT key, kind, value, ?2 FROM entries WHERE rowid = ?1",
                                 -1, &copy, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "DELETE FROM entries WHERE rowid = ?1", -1, &drop, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < loaded.unreadableRows.size(); ++i) {
        const std::string& reason = loaded.unreadable[i];
        sqlite3_bind_int64(copy, 1, loaded.unreadableRows[i]);
        sqlite3_bind_text64(copy, 2, reason.data(), reason.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int64(drop, 1, loaded.unreadableRows[i]);
        ok = sqlite3_step(copy) == SQLITE_DONE && sqlite3_step(drop) == SQLITE_DONE;
        sqlite3_reset(copy);
        sqlite3_reset(drop);
    }
    sqlite3_finalize(copy);
    sqlite3_finalize(drop);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// "file:" URI for a path, with every byte outside the unreserved set escaped
// so that nothing in the path is taken as a URI parameter.
std::string fileUri(const std::string& path, const char* parameters) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri + parameters;
}

} // namespace

StoreFile::~StoreFile() {
    close();
}

FileOpenOutcome StoreFile::open(const std::string& path, LoadedEntries& loaded) {
    close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](FileOpenOutcome outcome) {
        close();
        loaded = {};
        return outcome;
    };
    if (rc != SQLITE_OK) return fail(failure(db_, rc));
    sqlite3_extended_result_codes(db_, 1);
    // Someone querying the file with the sqlite3 tool may hold it briefly;
    // wait for that rather than give up on the file.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) return fail({FileStatus::Unwritable, "the file is read-only"});
    // Judge the file before changing anything in it, so that a file moved
    // aside keeps its bytes.
    bool empty = false;
    FileOpenOutcome outcome = inspect(db_, empty);
    if (outcome.status != FileStatus::Ready) return fail(outcome);

    // A new file gets small pages: every commit writes whole pages to the WAL
    // and checkpoints copy them back, and the store's rows are small, so 1 KiB
    // pages halve the cost of a write against the default 4 KiB.
    if (empty) {
        rc = sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(failure(db_, rc));
    }

    // WAL with synchronous=NORMAL: a commit is in the WAL file (the kernel's
    // page cache) when the call returns, so it survives the process being
    // killed; only a power cut can drop the last commits. A sync per write
    // would cost milliseconds. (In a browser, see journal_mode.h.)
    sqlite3_stmt* statement = nullptr;
    const std::string journal = std::string("PRAGMA journal_mode=") + kSqliteJournalMode;
    rc = sqlite3_prepare_v2(db_, journal.c_str(), -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    std::string mode = rc == SQLITE_ROW ? columnBytes(statement, 0) : std::string();
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) return fail(failure(db_, rc));
    if (mode != kSqliteJournalMode)
        return fail(
            {FileStatus::Unwritable, std::string("the ") + kSqliteJournalMode + " journal cannot be used"});
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && empty) rc = sqlite3_exec(db_, createTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(failure(db_, rc));
    outcome = readEntries(db_, loaded);
    if (outcome.status != FileStatus::Ready) return fail(outcome);
    loaded.unreadableMoved = !loaded.unreadable.empty() && moveUnreadableRows(db_, loaded);

    const char* putSql = "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)";
    rc = sqlite3_prepare_v3(db_, putSql, -1, SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &erase_, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, "DELETE FROM entries", -1, SQLITE_PREPARE_PERSISTENT, &eraseAll_,
                                nullptr);
    }
    if (rc != SQLITE_OK) return fail(failure(db_, rc));
    return {};
}

FileOpenOutcome StoreFile::readOnly(const std::string& path, LoadedEntries& loaded) {
    // A WAL file needs its shared-memory file; when that cannot be made,
    // read the file as it stands (immutable).
    FileOpenOutcome outcome{FileStatus::Unwritable, "cannot be read"};
    for (const char* parameters : {"?mode=ro", "?mode=ro&immutable=1"}) {
        loaded = {};
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(fileUri(path, parameters).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool empty = false;
        outcome = rc == SQLITE_OK ? inspect(db, empty) : failure(db, rc);
        if (outcome.status == FileStatus::Ready && !empty) outcome = readEntries(db, loaded);
        sqlite3_close(db);
        if (outcome.status == FileStatus::Ready) return outcome;
    }
    loaded = {};
    return outcome;
}

void StoreFile::close() {
    sqlite3_finalize(put_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(eraseAll_);
    put_ = erase_ = eraseAll_ = nullptr;
    if (db_) sqlite3_close(db_); // the last connection checkpoints and removes the WAL file
    db_ = nullptr;
}

bool StoreFile::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool StoreFile::bindFailed(sqlite3_stmt* statement, int code) {
    lastError_ = sqlite3_errstr(code);
    sqlite3_clear_bindings(statement);
    return false;
}

bool StoreFile::put(const StoreEntry& entry) {
    if (!db_) return false;
    int rc = bindBytes(put_, 1, entry.key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(put_, 2, enumName(entry.kind).data(), -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        switch (entry.kind) {
        case StoreKind::Int:
            rc = sqlite3_bind_int(put_, 3, entry.intValue);
            break;
        case StoreKind::Float:
            // Every float is exact as a double; NaN is kept as NULL.
            rc = std::isnan(entry.floatValue) ? sqlite3_bind_null(put_, 3)
                                              : sqlite3_bind_double(put_, 3, double(entry.floatValue));
            break;
        case StoreKind::String:
            rc = bindBytes(put_, 3, entry.stringValue);
            break;
        }
    }
    if (rc != SQLITE_OK) return bindFailed(put_, rc);
    return run(put_);
}

bool StoreFile::erase(std::string_view key) {
    if (!db_) return false;
    const int rc = bindBytes(erase_, 1, key);
    if (rc != SQLITE_OK) return bindFailed(erase_, rc);
    return run(erase_);
}

bool StoreFile::eraseAll() {
    if (!db_) return false;
    return run(eraseAll_);
}

bool StoreFile::exec(const char* sql) {
    if (!db_) return false;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

bool StoreFile::begin() {
    return exec("BEGIN IMMEDIATE");
}

bool StoreFile::commit() {
    if (exec("COMMIT")) return true;
    rollback();
    return false;
}

void StoreFile::rollback() {
    // A failed statement may have ended the transaction already.
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool StoreFile::checkpoint() {
    if (!db_) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

} // namespace platform::store_detail
