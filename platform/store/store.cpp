/*
 * Keeps the game's saved values in memory, with a locked file behind them. Setters and removals
 * become StoreWrite records that are applied at once or, inside a batch, gathered and applied
 * together when the outermost batch closes. Each commit changes memory first and the file second,
 * so a failed file write loses nothing in memory; the store then counts as unsynced, and the next
 * commit or checkpoint rewrites the whole file. Reads look at the open batch before memory.
 * Opening takes the lock before the file and may end in memory only, or with a damaged file moved
 * aside.
 */
#include "platform/store/store.h"

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/store/store_file.h"
#include "platform/store/store_lock.h"
#include "platform/store/store_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <utility>

namespace platform {

namespace fs = std::filesystem;
using store_detail::FileOpenOutcome;
using store_detail::FileStatus;
using store_detail::LoadedEntries;

namespace {

// With is_transparent here and std::equal_to<> in the maps, find takes a string_view without
// building a std::string. The standard gives a string and a view of the same characters the same
// hash, so the lookup matches the stored key.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

std::string inQuotes(const std::string& path) {
    return "\"" + path + "\"";
}

// "<file>.corrupt-<UTC time>", with a counter when that name is taken, so an
// earlier damaged file is never overwritten.
std::string corruptName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = path + ".corrupt-" + stamp;
    std::error_code ec;
    // The "-wal" name is checked as well because moveAside renames the WAL beside the target, and
    // a rename replaces what is there. A second file damaged within the same second ends in "-2",
    // the next in "-3".
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
        name = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

// Moves the file (and its WAL, which may hold the newest pages) aside under
// `target`; the shared-memory file is only a cache and is removed.
bool moveAside(const std::string& path, const std::string& target, std::string& why) {
    std::error_code ec;
    // The main file goes first: when this rename fails, nothing has been moved and the caller can
    // report why.
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // SQLite finds a WAL by the database's name, so one left here would lie beside the new, empty
    // store.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", target + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return true;
}

} // namespace

// The crash trials' journal of writes (see journalWritesTo).
class WriteJournal {
public:
    ~WriteJournal() { close(); }
    bool open(const std::string& path) {
        close();
        // An empty path turns the journal off, which counts as success.
        if (path.empty()) return true;
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool active() const { return fd_ >= 0; }
    void begin(const std::string& line) { append("begin\t" + line + "\n"); }
    void batch(const std::string& name) { append("batch\t" + name + "\n"); }
    void end() { append("end\n"); }

private:
    void append(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            // A signal may interrupt the write before any byte went out, so it is tried again; a
            // short write continues from where it stopped. On another error the rest of the line
            // is dropped.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    int fd_ = -1;
};

// One write as it is gathered by a batch and applied to memory and file.
struct StoreWrite {
    enum class Op { Put, Erase, EraseAll };
    Op op = Op::Put;
    StoreEntry entry{{}, StoreKind::Int, 0, 0, {}}; // for Erase only the key
};

struct KeyValueStore::Impl {
    std::unordered_map<std::string, StoreEntry, KeyHash, std::equal_to<>> entries;
    std::string path;
    WriteJournal journal;
    store_detail::StoreLock lock;
    store_detail::StoreFile file;
    // Mutable because the const getters count their reads here.
    mutable std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    // A write to the file failed: the file lacks some of memory's changes,
    // and the next write rewrites the whole store.
    bool unsynced = false;
    // Entries already reported as out of range, so each is reported once.
    mutable std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> reported;

    // The open batch: its writes, seen by nobody but the batch until it commits.
    int batchDepth = 0;
    std::string batchName;
    std::vector<StoreWrite> gathered;
    // Crash trials: SIGKILL after this many writes gathered by the first batch of this name.
    std::string killBatch;
    int killAfter = 0;
    int killCounted = -1; // writes since that batch opened; -1 before

    // Counts the read and then looks it up; code that only needs to know whether a key is there
    // uses lookup, which leaves the count alone.
    const StoreEntry* find(std::string_view key) const {
        ++reads;
        return lookup(key);
    }

    // What a read sees: the open batch's writes, then memory.
    const StoreEntry* lookup(std::string_view key) const {
        // Newest first, so the last write to a key wins. After a gathered EraseAll and then a Put
        // of "coins", "coins" is found, while any other key stops at the EraseAll and is absent
        // even if memory still holds it. The pointer returned points into the batch or the map, so
        // use it before the next write.
        for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
            if (it->op == StoreWrite::Op::EraseAll) return nullptr;
            if (it->entry.key != key) continue;
            return it->op == StoreWrite::Op::Put ? &it->entry : nullptr;
        }
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }

    void take(LoadedEntries& loaded) {
        const char* fate = loaded.unreadableMoved ? " cannot be read; moved to the table unreadable_entries"
                                                  : " cannot be read and is ignored";
        for (auto& line : loaded.unreadable)
            Console::error("Store file " + inQuotes(path) + ": " + line + fate);
        for (auto& entry : loaded.entries) {
            // The key is copied first because the entry, key included, is moved into the map in
            // the same call.
            std::string key = entry.key;
            entries.insert_or_assign(std::move(key), std::move(entry));
        }
    }

    // A removal has three tab-separated fields like "key, removed, nothing"; removing all leaves
    // the key field empty as well.
    static std::string journalLine(const StoreWrite& w) {
        switch (w.op) {
        case StoreWrite::Op::Put:
            return formatStoreLine(w.entry);
        case StoreWrite::Op::Erase:
            return store_detail::escapeStoreText(w.entry.key) + "\tremoved\t";
        case StoreWrite::Op::EraseAll:
            break;
        }
        return "\tremovedAll\t";
    }

    void applyToMemory(const StoreWrite& w) {
        switch (w.op) {
        case StoreWrite::Op::Put:
            // A new value deserves a new check, so if it is out of range too it will be reported
            // again.
            reported.erase(w.entry.key);
            entries.insert_or_assign(w.entry.key, w.entry);
            break;
        case StoreWrite::Op::Erase:
            if (auto it = entries.find(w.entry.key); it != entries.end()) entries.erase(it);
            break;
        case StoreWrite::Op::EraseAll:
            entries.clear();
            break;
        }
    }

    bool writeToFile(const StoreWrite& w) {
        switch (w.op) {
        case StoreWrite::Op::Put:
            return file.put(w.entry);
        case StoreWrite::Op::Erase:
            return file.erase(w.entry.key);
        case StoreWrite::Op::EraseAll:
            break;
        }
        return file.eraseAll();
    }

    // Writes these changes in one transaction; after an earlier failure, the
    // whole of memory instead (which holds them already).
    bool commitToFile(const std::vector<StoreWrite>& list) {
        if (!file.begin()) return false;
        bool ok = true;
        // The list is not used in this branch: commit has already applied it to memory, so writing
        // all entries covers it and the changes that failed earlier. The rows are erased first so
        // that keys removed in the meantime do not survive in the file.
        if (unsynced) {
            ok = file.eraseAll();
            for (auto it = entries.begin(); ok && it != entries.end(); ++it) ok = file.put(it->second);
        } else {
            for (auto it = list.begin(); ok && it != list.end(); ++it) ok = writeToFile(*it);
        }
        if (!ok) {
            // Undoes the steps already made, so the file does not keep half of a batch.
            file.rollback();
            return false;
        }
        return file.commit();
    }

    // Memory first, so nothing is lost when the file cannot take it; then the
    // file, in one transaction. A batch that wrote nothing touches no file.
    void commit(const std::vector<StoreWrite>& list, bool journaled) {
        for (const auto& w : list) applyToMemory(w);
        // A store in memory only is done here.
        if (!file.isOpen()) return;
        if (list.empty()) {
            // Closes the journal's "batch" line even though there was nothing to write.
            if (journaled) journal.end();
            return;
        }
        // A single write to a file that is in step needs no transaction around it. Once unsynced,
        // even a single write takes the long way: if write A failed and write B follows, the
        // rewrite from memory carries both.
        const bool ok = list.size() == 1 && !unsynced ? writeToFile(list.front()) : commitToFile(list);
        if (!ok) return writeFailed();
        // Reached only when the file took the change, which is what "end" promises in the journal.
        if (journaled) journal.end();
        caughtUp();
    }

    // After a failed write: the whole of memory into the file, if it takes it now.
    void retryFile() {
        if (!file.isOpen() || !unsynced) return;
        // The empty list is enough because unsynced makes commitToFile write the whole of memory.
        if (commitToFile({})) caughtUp();
    }

    void caughtUp() {
        // Called after each successful commit; the line is printed only when an earlier failure
        // has been made good.
        if (!unsynced) return;
        unsynced = false;
        Console::info("Store file " + inQuotes(path) + ": writes reach the file again");
    }

    // Out-of-range entries are reported once each, until written again.
    void reportBadValue(std::string_view key, const std::string& what) const {
        // The insertion itself tells whether the key was already there, so test and mark are one
        // step.
        if (!reported.emplace(std::string(key), true).second) return;
        Console::error("Store file " + inQuotes(path) + ": entry \"" + store_detail::escapeStoreText(key) +
                       "\" " + what + "; the game uses its default");
    }

    void write(StoreWrite w) {
        // Counts requests, not file writes: a write gathered by a batch counts now, whatever the
        // file does later.
        ++writes;
        const bool journaled = file.isOpen() && journal.active();
        if (batchDepth > 0) {
            if (journaled) journal.begin(journalLine(w));
            gathered.push_back(std::move(w));
            // With killAfter 2 the first gathered write makes the count 1 and the second makes it
            // 2, and the process dies there, before any of the batch has reached memory or file.
            // SIGKILL cannot be caught, so no destructor gets to commit the batch.
            if (killCounted >= 0 && ++killCounted == killAfter) ::raise(SIGKILL);
            return;
        }
        if (journaled) journal.begin(journalLine(w));
        std::vector<StoreWrite> list;
        list.push_back(std::move(w));
        commit(list, journaled);
    }

    void openBatch(std::string_view name) {
        // Tested before the nesting check, so an inner batch of that name can start the count as
        // well.
        if (killCounted < 0 && !killBatch.empty() && name == killBatch) killCounted = 0;
        // Inner batches are named in the journal too, where their writes begin.
        if (file.isOpen() && journal.active()) journal.batch(std::string(name));
        // An inner batch only deepens the nesting; its writes join the outer batch's list and
        // commit with it.
        if (batchDepth++ > 0) return;
        batchName = name;
        gathered.clear();
    }

    void closeBatch() {
        // Only the outermost close goes on: from depth 2 this leaves 1 and returns, from depth 1
        // it leaves 0 and commits. At depth 0 there is nothing to close, and the count must not go
        // below zero.
        if (batchDepth == 0 || --batchDepth > 0) return;
        // The batch being counted ended before the limit, so the trial is disarmed and a later
        // batch of the same name runs normally.
        if (killCounted >= 0) killBatch.clear();
        killCounted = -1;
        // Emptied before the commit, so that reads afterwards find the values in memory and not in
        // a finished batch.
        const std::vector<StoreWrite> list = std::exchange(gathered, {});
        commit(list, file.isOpen() && journal.active());
    }

    // After a failed write: one error line, then the game goes on from memory;
    // the next write tries the file again, with every change since.
    void writeFailed() {
        // Only the first of a run of failures is reported; caughtUp ends the run.
        if (!unsynced) {
            Console::error("Store file " + inQuotes(path) + ": a write failed (" + file.lastError() +
                           "); progress is kept in memory until the file can be written again");
        }
        unsynced = true;
    }

    StoreOpenResult goInMemory(const std::string& why) {
        Console::error("Store file " + inQuotes(path) + " cannot be written (" + why +
                       "); progress is kept in memory for this session only");
        LoadedEntries loaded;
        // Progress saved earlier can still be played on when the file is readable but not
        // writable. If even this fails, the store starts empty.
        if (store_detail::StoreFile::readOnly(path, loaded).status == FileStatus::Ready) take(loaded);
        return StoreOpenResult::InMemory;
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
// Defined here because deleting the unique_ptr needs the complete Impl.
KeyValueStore::~KeyValueStore() = default;

KeyValueStore& KeyValueStore::current() {
    return ProcessContext::current().slot<KeyValueStore>();
}

StoreOpenResult KeyValueStore::open(const std::string& filePath) {
    Impl& s = *impl_;
    // The file is closed before its lock is released, so nobody else can get the lock while this
    // store still has the file open.
    s.file.close();
    s.lock.release();
    s.entries.clear();
    s.reported.clear();
    s.unsynced = false;
    s.path = filePath;

    std::error_code ec;
    // A FIFO or a device would block or misbehave in SQLite's open: refuse
    // anything but a regular file (or none) before touching it.
    const fs::file_status status = fs::status(filePath, ec);
    // A missing file passes this test and is created further down.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        Console::error("Store file " + inQuotes(filePath) +
                       " is not a regular file; progress is kept in memory for this session only");
        return StoreOpenResult::InMemory;
    }
    const fs::path parent = fs::path(filePath).parent_path();
    // A bare file name has no parent, and there is no directory to make.
    if (!parent.empty()) fs::create_directories(parent, ec);

    switch (s.lock.acquire(filePath + ".lock")) {
    case store_detail::StoreLock::Result::Busy:
        // Somebody else holds the store. Nothing has been read and the entries stay empty, so the
        // caller must look at the result before using the store.
        return StoreOpenResult::Locked;
    case store_detail::StoreLock::Result::Unavailable:
        return s.goInMemory("the lock file cannot be created");
    case store_detail::StoreLock::Result::Held:
        break;
    }

    LoadedEntries loaded;
    FileOpenOutcome outcome = s.file.open(filePath, loaded);
    if (outcome.status == FileStatus::Ready) {
        s.take(loaded);
        return StoreOpenResult::Opened;
    }
    if (outcome.status == FileStatus::Unwritable) return s.goInMemory(outcome.reason);

    // Any status left by now means the content is not a usable store. It is kept under another
    // name instead of being deleted, and an empty store takes its place.
    const std::string target = corruptName(filePath);
    std::string why;
    if (!moveAside(filePath, target, why)) {
        Console::error("Store file " + inQuotes(filePath) + " is not a readable store (" + outcome.reason +
                       ") and cannot be moved aside (" + why +
                       "); progress is kept in memory for this session only");
        return StoreOpenResult::InMemory;
    }
    Console::error("Store file " + inQuotes(filePath) + " is not a readable store (" + outcome.reason +
                   "); moved it to " + inQuotes(target) + " and started an empty store");
    // Drops whatever the first attempt read from the damaged file, so none of it mixes with the
    // new store.
    loaded = {};
    outcome = s.file.open(filePath, loaded);
    if (outcome.status != FileStatus::Ready) return s.goInMemory(outcome.reason);
    return StoreOpenResult::Recovered;
}

void KeyValueStore::openInMemory() {
    close();
    impl_->entries.clear();
    impl_->path.clear();
}

// The entries stay in memory: reads still answer after this, and writes change memory only.
void KeyValueStore::close() {
    impl_->file.close();
    impl_->lock.release();
}

const std::string& KeyValueStore::filePath() const {
    return impl_->path;
}
// False also while the file is open but behind memory after a failed write.
bool KeyValueStore::persistent() const {
    return impl_->file.isOpen() && !impl_->unsynced;
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    const StoreEntry* entry = impl_->find(key);
    // Kinds are not converted: a key stored as a float gives the fallback here, just like a
    // missing one.
    return entry && entry->kind == StoreKind::Int ? entry->intValue : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const StoreEntry* entry = impl_->find(key);
    return entry && entry->kind == StoreKind::Float ? entry->floatValue : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const StoreEntry* entry = impl_->find(key);
    // Returns a copy, so the text stays valid after later writes.
    return entry && entry->kind == StoreKind::String ? entry->stringValue : std::string(fallback);
}

float KeyValueStore::getFiniteFloat(std::string_view key, float fallback) const {
    const StoreEntry* entry = impl_->find(key);
    // A missing key or another kind is an ordinary fallback and is not reported; only a stored
    // infinity or NaN is.
    if (!entry || entry->kind != StoreKind::Float) return fallback;
    if (std::isfinite(entry->floatValue)) return entry->floatValue;
    const std::string line = formatStoreLine(*entry);
    // The value is the part of the store line after its last tab.
    impl_->reportBadValue(key, "holds " + line.substr(line.rfind('\t') + 1) + ", not a finite number");
    return fallback;
}

std::int32_t KeyValueStore::getIntIn(std::string_view key, std::int32_t fallback, std::int32_t min,
                                     std::int32_t max) const {
    const StoreEntry* entry = impl_->find(key);
    if (!entry || entry->kind != StoreKind::Int) return fallback;
    // Both ends belong to the range. With 0..10, a stored 10 is returned, while 12 is reported as
    // "holds 12, outside 0..10" and gives the fallback. The stored entry itself is not changed.
    if (entry->intValue >= min && entry->intValue <= max) return entry->intValue;
    impl_->reportBadValue(key, "holds " + std::to_string(entry->intValue) + ", outside " +
                                   std::to_string(min) + ".." + std::to_string(max));
    return fallback;
}

bool KeyValueStore::has(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

namespace {
// Fills in the key and kind; the value fields the caller does not set keep their defaults.
StoreWrite putOf(std::string_view key, StoreKind kind) {
    StoreWrite w;
    w.entry.key = key;
    w.entry.kind = kind;
    return w;
}
} // namespace

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
    StoreWrite w = putOf(key, StoreKind::Int);
    w.entry.intValue = value;
    impl_->write(std::move(w));
}

void KeyValueStore::setFloat(std::string_view key, float value) {
    StoreWrite w = putOf(key, StoreKind::Float);
    w.entry.floatValue = value;
    impl_->write(std::move(w));
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    StoreWrite w = putOf(key, StoreKind::String);
    w.entry.stringValue = value;
    impl_->write(std::move(w));
}

void KeyValueStore::remove(std::string_view key) {
    Impl& s = *impl_;
    // Removing an absent key counts as a write but touches neither journal nor file. lookup also
    // sees the open batch, so a key put earlier in the same batch is found and removed.
    if (!s.lookup(key)) {
        ++s.writes;
        return;
    }
    StoreWrite w;
    w.op = StoreWrite::Op::Erase;
    w.entry.key = key;
    s.write(std::move(w));
}

void KeyValueStore::removeAll() {
    StoreWrite w;
    // Inside a batch this hides all earlier values from reads at once, though memory is cleared
    // only at the commit.
    w.op = StoreWrite::Op::EraseAll;
    impl_->write(std::move(w));
}

void KeyValueStore::killInsideBatch(std::string_view name, int afterWrites) {
    // A count of zero or less stores an empty name, which openBatch takes as no trial.
    impl_->killBatch = afterWrites > 0 ? std::string(name) : std::string();
    impl_->killAfter = afterWrites;
}

void KeyValueStore::checkpoint() {
    Impl& s = *impl_;
    // An open batch's writes are not in memory yet, so the file is left alone until the batch has
    // closed.
    if (s.batchDepth > 0 || !s.file.isOpen()) return;
    s.retryFile(); // a quiet moment is a good one to try the file again
    s.file.checkpoint();
}

StoreBatch::StoreBatch(std::string_view name) : StoreBatch(KeyValueStore::current(), name) {}
StoreBatch::StoreBatch(KeyValueStore& store, std::string_view name) : store_(store) {
    store_.impl_->openBatch(name);
}
// Closing is the only way a batch ends, and it commits: leaving the scope early, even by an
// exception, still applies the writes gathered so far. The store must outlive the batch.
StoreBatch::~StoreBatch() {
    store_.impl_->closeBatch();
}

bool KeyValueStore::journalWritesTo(const std::string& path) {
    return impl_->journal.open(path);
}

// Lists committed entries only, without those an open batch has gathered. They are sorted by key
// because the hash map's own order is not defined.
std::vector<StoreEntry> KeyValueStore::entries() const {
    std::vector<StoreEntry> list;
    list.reserve(impl_->entries.size());
    for (const auto& [key, entry] : impl_->entries) list.push_back(entry);
    std::sort(list.begin(), list.end(),
              [](const StoreEntry& a, const StoreEntry& b) { return a.key < b.key; });
    return list;
}

std::uint64_t KeyValueStore::readCount() const {
    return impl_->reads;
}
std::uint64_t KeyValueStore::writeCount() const {
    return impl_->writes;
}

} // namespace platform
