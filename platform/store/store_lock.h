#pragma once
// The advisory lock that keeps a second running game off the store file: an
// exclusive flock on "<file>.lock", which the kernel drops when the process
// ends, however it ends.
#include <string>

namespace platform::store_detail {

class StoreLock {
public:
    enum class Result {
        Held,       // this store holds the lock
        Busy,       // another open store (in this or another process) holds it
        Unavailable // the lock file cannot be created (e.g. read-only directory)
    };

    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    Result acquire(const std::string& lockPath);
    void release();

private:
    int fd_ = -1;
};

} // namespace platform::store_detail
