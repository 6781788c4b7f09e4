#include "platform/store/store.h"

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/store/store_file.h"
#include "platform/store/store_lock.h"
#include "platform/store/store_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <unordered_map>

namespace platform {

namespace fs = std::filesystem;
using store_detail::FileOpenOutcome;
using store_detail::FileStatus;
using store_detail::LoadedEntries;

namespace {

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
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) {
        name = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

// Moves the file (and its WAL, which may hold the newest pages) aside under
// `target`; the shared-memory file is only a cache and is removed.
bool moveAside(const std::string& path, const std::string& target, std::string& why) {
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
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
    void end() { append("end\n"); }

private:
    void append(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    int fd_ = -1;
};

struct KeyValueStore::Impl {
    std::unordered_map<std::string, StoreEntry, KeyHash, std::equal_to<>> entries;
    std::string path;
    WriteJournal journal;
    store_detail::StoreLock lock;
    store_detail::StoreFile file;
    mutable std::uint64_t reads = 0;
    std::uint64_t writes = 0;

    const StoreEntry* find(std::string_view key) const {
        ++reads;
        auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    }

    StoreEntry& slot(std::string_view key, StoreKind kind) {
        ++writes;
        auto it = entries.find(key);
        if (it == entries.end()) {
            it = entries.emplace(std::string(key), StoreEntry{}).first;
            it->second.key = it->first;
        }
        StoreEntry& entry = it->second;
        entry.kind = kind;
        entry.intValue = 0;
        entry.floatValue = 0;
        entry.stringValue.clear();
        return entry;
    }

    void take(LoadedEntries& loaded) {
        const char* fate = loaded.unreadableMoved ? " cannot be read; moved to the table unreadable_entries"
                                                  : " cannot be read and is ignored";
        for (auto& line : loaded.unreadable)
            Console::error("Store file " + inQuotes(path) + ": " + line + fate);
        for (auto& entry : loaded.entries) {
            std::string key = entry.key;
            entries.insert_or_assign(std::move(key), std::move(entry));
        }
    }

    // After a failed write: one error line, then memory only, so the game
    // goes on and nothing written is lost for this session.
    void writeFailed() {
        Console::error("Store file " + inQuotes(path) + ": a write failed (" + file.lastError() +
                       "); progress is kept in memory only from now on");
        file.close();
    }

    void put(const StoreEntry& entry) {
        if (!file.isOpen()) return;
        const bool journaled = journal.active();
        if (journaled) journal.begin(formatStoreLine(entry));
        if (!file.put(entry)) return writeFailed();
        if (journaled) journal.end();
    }

    StoreOpenResult goInMemory(const std::string& why) {
        Console::error("Store file " + inQuotes(path) + " cannot be written (" + why +
                       "); progress is kept in memory for this session only");
        LoadedEntries loaded;
        if (store_detail::StoreFile::readOnly(path, loaded).status == FileStatus::Ready) take(loaded);
        return StoreOpenResult::InMemory;
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() = default;

KeyValueStore& KeyValueStore::current() {
    return ProcessContext::current().slot<KeyValueStore>();
}

StoreOpenResult KeyValueStore::open(const std::string& filePath) {
    Impl& s = *impl_;
    s.file.close();
    s.lock.release();
    s.entries.clear();
    s.path = filePath;

    std::error_code ec;
    const fs::path parent = fs::path(filePath).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    switch (s.lock.acquire(filePath + ".lock")) {
    case store_detail::StoreLock::Result::Busy:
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

void KeyValueStore::close() {
    impl_->file.close();
    impl_->lock.release();
}

const std::string& KeyValueStore::filePath() const {
    return impl_->path;
}
bool KeyValueStore::persistent() const {
    return impl_->file.isOpen();
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t fallback) const {
    const StoreEntry* entry = impl_->find(key);
    return entry && entry->kind == StoreKind::Int ? entry->intValue : fallback;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const StoreEntry* entry = impl_->find(key);
    return entry && entry->kind == StoreKind::Float ? entry->floatValue : fallback;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const StoreEntry* entry = impl_->find(key);
    return entry && entry->kind == StoreKind::String ? entry->stringValue : std::string(fallback);
}

bool KeyValueStore::has(std::string_view key) const {
    return impl_->find(key) != nullptr;
}

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
    StoreEntry& entry = impl_->slot(key, StoreKind::Int);
    entry.intValue = value;
    impl_->put(entry);
}

void KeyValueStore::setFloat(std::string_view key, float value) {
    StoreEntry& entry = impl_->slot(key, StoreKind::Float);
    entry.floatValue = value;
    impl_->put(entry);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    StoreEntry& entry = impl_->slot(key, StoreKind::String);
    entry.stringValue = value;
    impl_->put(entry);
}

void KeyValueStore::remove(std::string_view key) {
    Impl& s = *impl_;
    ++s.writes;
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return;
    s.entries.erase(it);
    if (!s.file.isOpen()) return;
    const bool journaled = s.journal.active();
    if (journaled) s.journal.begin(store_detail::escapeStoreText(key) + "\tremoved\t");
    if (!s.file.erase(key)) return s.writeFailed();
    if (journaled) s.journal.end();
}

void KeyValueStore::removeAll() {
    Impl& s = *impl_;
    ++s.writes;
    s.entries.clear();
    if (!s.file.isOpen()) return;
    const bool journaled = s.journal.active();
    if (journaled) s.journal.begin("\tremovedAll\t");
    if (!s.file.eraseAll()) return s.writeFailed();
    if (journaled) s.journal.end();
}

bool KeyValueStore::journalWritesTo(const std::string& path) {
    return impl_->journal.open(path);
}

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
