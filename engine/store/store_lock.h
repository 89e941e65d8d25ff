#pragma once
// The store's writer lock: an advisory lock on a file beside the store ("prefs.sqlite.lock"), held for
// as long as this object lives. One process holds it at a time, so two copies of the game on one data
// folder never both write, and the holder alone may create the store or move a damaged one aside. The
// system lets go of it when the process ends however it ends, so a killed game leaves no stale lock.
// The lock file itself is never removed: removing it would let two processes lock two different files.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class StoreLock {
  public:
    struct Attempt {
        std::unique_ptr<StoreLock> lock;  // null when not acquired
        bool heldElsewhere = false;       // another process (or another store in this one) holds it
        int error = 0;                    // errno when the lock file could not be opened or locked
    };

    // Tries once, without waiting, to lock the file at path (created if missing).
    static Attempt tryAcquire(const std::filesystem::path& path);
    // The lock file's path for a store at storePath.
    static std::filesystem::path pathFor(const std::filesystem::path& storePath);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
