#pragma once
// The SQLite file behind the key-value store. It knows the table layout, how
// each kind is written, and tells a file that is not a store apart from one
// that cannot be written. Only the store itself includes this header.
#include "platform/store/store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::store_detail {

enum class FileStatus {
    Ready,     // open for writing, entries read
    NotAStore, // not a database, damaged, or another table layout
    Unwritable // cannot be opened or written (permissions, full disk, ...)
};

struct FileOpenOutcome {
    FileStatus status = FileStatus::Ready;
    std::string reason;
};

// What was read from the file: the entries, and one text per row that could
// not be read as an entry ("entry "<key>": <why>"). A writable file moves such
// rows, bytes unchanged, to its table `unreadable_entries`, so each is
// reported once; `unreadableMoved` says that happened.
struct LoadedEntries {
    std::vector<StoreEntry> entries;
    std::vector<std::string> unreadable;
    std::vector<std::int64_t> unreadableRows; // their row ids in `entries`
    bool unreadableMoved = false;
};

class StoreFile {
public:
    StoreFile() = default;
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Opens or creates the file for writing (WAL journal) and reads it.
    FileOpenOutcome open(const std::string& path, LoadedEntries& loaded);
    // Reads a file that cannot be written, without changing it.
    static FileOpenOutcome readOnly(const std::string& path, LoadedEntries& loaded);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Each write is its own transaction, committed before the call returns,
    // unless it falls between begin() and commit(), which make one transaction
    // of every write between them. False on failure, with the reason in
    // lastError(); a failed commit leaves the file as it was before begin().
    bool put(const StoreEntry& entry);
    bool erase(std::string_view key);
    bool eraseAll();
    bool begin();
    bool commit();
    void rollback();
    // Copies the WAL into the file and truncates it to nothing.
    bool checkpoint();
    const std::string& lastError() const { return lastError_; }

private:
    bool run(sqlite3_stmt* statement);
    bool exec(const char* sql);
    bool bindFailed(sqlite3_stmt* statement, int code);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::string lastError_;
};

} // namespace platform::store_detail
