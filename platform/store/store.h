#pragma once
// The persistent key-value store: integer, float and string entries by key.
// Reads are served from memory; every write is committed to the SQLite file
// (WAL journal) before the call returns, and a StoreBatch makes one commit of
// an action's writes. A file that is not a readable store
// is reported, moved aside and replaced by an empty one; a store that cannot
// be written is reported once and the game goes on in memory, trying the file
// again at the next write.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"

namespace platform {

enum class StoreKind { Int, Float, String };

struct StoreEntry {
    std::string key;
    StoreKind kind;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool operator==(const StoreEntry&) const = default;
};

enum class StoreOpenResult {
    Opened,    // an existing or new store file is in use
    Recovered, // the file was unreadable; it was moved aside and a new one made
    InMemory,  // the file cannot be written; entries live in memory only
    Locked     // another running instance holds the file
};

class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The store the game uses (in memory until opened).
    static KeyValueStore& current();

    // Opens (or creates) the store file and reads its entries, replacing the
    // entries held so far. On Locked the file is left alone and the store is
    // empty and in memory.
    StoreOpenResult open(const std::string& filePath);
    // Drops the file (if any) and starts empty, in memory.
    void openInMemory();
    // Releases the file and its lock; the entries stay readable and later
    // writes live in memory only.
    void close();
    // The path last given to open(); empty after openInMemory().
    const std::string& filePath() const;
    // True while every write reaches the file (false after a failed write
    // until a later one brings the file up to date).
    bool persistent() const;

    // Reads give the fallback for an absent key or an entry of another kind.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;
    // Reads for values the game computes with: a float that is not finite, or
    // an int outside [min, max], gives the fallback, as an unreadable entry
    // would, and one error line naming the key (once, until it is written).
    float getFiniteFloat(std::string_view key, float fallback) const;
    std::int32_t getIntIn(std::string_view key, std::int32_t fallback, std::int32_t min,
                          std::int32_t max) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    void removeAll();

    // Every entry, sorted by key.
    std::vector<StoreEntry> entries() const;
    // Appends every write to a journal file for crash trials: "begin<TAB>" and
    // the entry's dump line (kind "removed" for a delete, "removedAll" with an
    // empty key for delete all) before the write, "end" once it is committed.
    // A batch writes "batch<TAB><name>" first (an inner one where it opens),
    // then its writes' "begin" lines, and one "end" once all are committed.
    // Each line reaches the kernel before the call returns, so it survives the
    // process being killed. Only writes to the file are journaled. False when
    // the journal cannot be opened; an empty path stops journaling.
    bool journalWritesTo(const std::string& path);
    // Crash trials: the first batch of this name (also one inside another)
    // kills the process (SIGKILL) right after gathering its afterWrites-th
    // write; 0 stops it.
    void killInsideBatch(std::string_view name, int afterWrites);
    // At a quiet moment (a pause, a scene load): after a failed write, tries
    // the file again; then copies the WAL into the file and truncates it.
    void checkpoint();
    // Counts of reads and writes since start (for benchmarks and reports).
    std::uint64_t readCount() const;
    std::uint64_t writeCount() const;

private:
    friend class StoreBatch;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One game action's writes, committed as one: while a batch is open its
// writes are gathered (its own reads see them, nothing else does); when the
// outermost batch ends they reach memory and then the file in one SQLite
// transaction, so a process killed inside the action finds on restart either
// all of them or none. A batch opened inside another joins it.
//
//     platform::StoreBatch batch("troop purchase");
//     player.FoodResourceCtrl(-price);
//     barracks.settroopnum(barracks.troopnum() + 1);
class StoreBatch {
public:
    explicit StoreBatch(std::string_view name);
    StoreBatch(KeyValueStore& store, std::string_view name);
    ~StoreBatch();
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    KeyValueStore& store_;
};

// One line per entry, sorted by key: "key<TAB>kind<TAB>value" with the kinds
// "int", "float" and "string" and floats in the runtime's float text. Tabs,
// line breaks, backslashes and other control bytes in keys and strings are
// written as \t, \n, \r, \\ and \xHH so that every entry stays on its line.
std::string formatStoreDump(const KeyValueStore& store);

// One entry as a dump line, without the line break.
std::string formatStoreLine(const StoreEntry& entry);

// $XDG_DATA_HOME/clanwood, else ~/.local/share/clanwood, unless overridden.
std::string defaultDataDirectory();
// The --data-dir override; an empty text goes back to the default.
void setDataDirectory(std::string dir);
const std::string& dataDirectory();
// The game's store file: store.db in the data directory.
std::string storeFilePath();

} // namespace platform

// The kinds as the store file and the dump write them.
PLATFORM_ENUM_NAMES(platform::StoreKind, "int", "float", "string")
