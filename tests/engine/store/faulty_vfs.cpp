/*
 * Wraps SQLite's default VFS so that chosen operations fail on demand. install() registers the
 * wrapper as the new default. From then on xOpen places the real VFS's file behind a FaultyFile,
 * and kMethods receives SQLite's calls, which either return an error or go on to the real file.
 * All open files share g_state, so one inject() affects them together and the write countdown runs
 * across database and journal files alike.
 */
#include "tests/engine/store/faulty_vfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace engine::testing {
namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    FaultyVfs::Fault fault = FaultyVfs::Fault::None;
    int writesBeforeFault = 0;
    int injected = 0;
};

// The errno a system call would have left for the fault, which SQLite reads through xGetLastError.
int systemErrorFor(FaultyVfs::Fault fault) {
    switch (fault) {
        case FaultyVfs::Fault::Full:
            return ENOSPC;
        case FaultyVfs::Fault::IoError:
            return EIO;
        default:
            return 0;
    }
}
State g_state;

// Our file: the header SQLite sees, followed by the real VFS's file.
struct FaultyFile {
    // Must stay the first member: SQLite holds a pointer to this header, and real() casts it back
    // to the whole FaultyFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<FaultyFile*>(file)->real;
}

bool active(FaultyVfs::Fault fault) {
    // Only looks at the countdown; writeFault alone lowers it, so locks, syncs and truncations
    // never use up a write.
    return g_state.fault == fault && g_state.writesBeforeFault <= 0;
}

// The code a failing write gets for the current fault, or SQLITE_OK to let it through.
int writeFault(int ioError) {
    if (g_state.fault == FaultyVfs::Fault::None) return SQLITE_OK;
    if (g_state.writesBeforeFault > 0) {
        // With afterWrites 1, the first write takes the count from 1 to 0 and passes, and the
        // second one fails.
        --g_state.writesBeforeFault;
        return SQLITE_OK;
    }
    // A busy store is refused at its locks, in xLock and xShmLock, so a write that already holds
    // its lock goes through. The countdown above still applies to it.
    if (g_state.fault == FaultyVfs::Fault::Busy) return SQLITE_OK;
    ++g_state.injected;
    switch (g_state.fault) {
        case FaultyVfs::Fault::Full:
            return SQLITE_FULL;
        case FaultyVfs::Fault::ReadOnly:
            return SQLITE_READONLY;
        default:
            return ioError;
    }
}

int xClose(sqlite3_file* f) {
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    if (int rc = writeFault(SQLITE_IOERR_WRITE)) return rc;
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (active(FaultyVfs::Fault::Full) || active(FaultyVfs::Fault::IoError)) {
        ++g_state.injected;
        // Both faults give this same code; the errno from xGetLastError is what tells a full disk
        // from an I/O error.
        return SQLITE_IOERR_TRUNCATE;
    }
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (active(FaultyVfs::Fault::IoError)) {
        ++g_state.injected;
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    // Shared locks rank below RESERVED and still pass, so readers go on working while writers are
    // refused.
    if (active(FaultyVfs::Fault::Busy) && level >= SQLITE_LOCK_RESERVED) {
        ++g_state.injected;
        return SQLITE_BUSY;
    }
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // Without extend the call only maps what already exists, which needs no disk space, so it is
    // let through.
    if (extend && (active(FaultyVfs::Fault::Full) || active(FaultyVfs::Fault::IoError))) {
        ++g_state.injected;
        return SQLITE_IOERR_SHMSIZE;
    }
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The WAL's write lock is its first shared-memory lock, taken exclusive by a writer.
    const bool writeLock = offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE);
    if (writeLock && active(FaultyVfs::Fault::Busy)) {
        ++g_state.injected;
        return SQLITE_BUSY;
    }
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch methods are present.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<FaultyFile*>(file);
    // The real file lies directly behind ours in the block SQLite allocated, which is big enough
    // because install() adds both sizes in szOsFile.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // SQLite calls xClose only on a file whose pMethods is set, so this stays null until the real
    // open has succeeded.
    ours->base.pMethods = nullptr;
    if (active(FaultyVfs::Fault::ReadOnly) && (flags & SQLITE_OPEN_READWRITE)) {
        // As the system VFS does for a write-protected file: open it for reading and say so.
        ++g_state.injected;
        // CREATE has to go along with READWRITE, since SQLite does not allow it in a read-only
        // open.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = g_state.real->xOpen(g_state.real, name, ours->real, flags, outFlags);
    if (rc == SQLITE_OK) ours->base.pMethods = &kMethods;
    return rc;
}

int xGetLastError(sqlite3_vfs* vfs, int size, char* text) {
    if (int code = systemErrorFor(g_state.fault)) return code;
    return g_state.real->xGetLastError(vfs, size, text);
}

sqlite3_vfs g_vfs;

}  // namespace

FaultyVfs& FaultyVfs::install() {
    static FaultyVfs instance;
    // A second lookup would find g_vfs itself as the default, and xOpen would then call itself
    // without end.
    if (!g_state.real) {
        g_state.real = sqlite3_vfs_find(nullptr);
        // Starts from a copy so that whatever is not replaced below, such as xDelete and xAccess,
        // stays the system's own.
        g_vfs = *g_state.real;
        g_vfs.zName = "rideout-faulty";
        g_vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + g_state.real->szOsFile;
        g_vfs.xOpen = xOpen;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.pAppData = nullptr;
        sqlite3_vfs_register(&g_vfs, 1);
    }
    instance.clear();
    return instance;
}

void FaultyVfs::inject(Fault fault, int afterWrites) {
    // The injected count is left alone here, so a test compares its value before and after.
    g_state.fault = fault;
    g_state.writesBeforeFault = afterWrites;
}

int FaultyVfs::faultsInjected() const {
    return g_state.injected;
}

}  // namespace engine::testing
