#include "engine/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

std::filesystem::path StoreLock::pathFor(const std::filesystem::path& storePath) {
    std::filesystem::path lock = storePath;
    lock += ".lock";
    return lock;
}

StoreLock::Attempt StoreLock::tryAcquire(const std::filesystem::path& path) {
    Attempt attempt;
    // O_NOFOLLOW: a symlink planted in the data folder must not make the game create files elsewhere.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EROFS || errno == EACCES)) {
        // A lock file left by an earlier run on what is now a read-only folder can still be locked.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        attempt.error = errno;
        return attempt;
    }
    // flock, not fcntl: its lock belongs to this open file, so a second store in the same process is
    // refused as a second process would be, and closing another descriptor of the file keeps it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        attempt.heldElsewhere = errno == EWOULDBLOCK;
        attempt.error = errno;
        ::close(fd);
        return attempt;
    }
    attempt.lock.reset(new StoreLock(fd));
    return attempt;
}

StoreLock::~StoreLock() {
    ::close(fd_);  // releases the lock
}

}  // namespace engine
