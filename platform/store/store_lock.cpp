#include "platform/store/store_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::store_detail {

StoreLock::~StoreLock() {
    release();
}

StoreLock::Result StoreLock::acquire(const std::string& lockPath) {
    release();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file left by an earlier run in a directory we cannot write to
    // still serves: flock needs no write access.
    if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Result::Unavailable;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::Busy : Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_); // closing the descriptor drops the flock
    fd_ = -1;
}

} // namespace platform::store_detail
