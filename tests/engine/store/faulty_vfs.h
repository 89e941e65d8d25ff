#pragma once
// A SQLite VFS for the store's tests that wraps the system's own and makes the environment fail on
// demand: a full disk, an I/O error, a read-only file or a store another program keeps busy, from a
// chosen write on. Installed as the default VFS, so the store under test uses it unchanged.
namespace engine::testing {

class FaultyVfs {
  public:
    enum class Fault { None, Full, IoError, ReadOnly, Busy };

    // Registers the VFS (once per process) and clears any fault.
    static FaultyVfs& install();

    // From the write `afterWrites` writes from now on (0: the very next), every file operation the
    // fault touches fails: Full and IoError fail writes, truncation, syncs and journal memory growth;
    // ReadOnly fails writes and opens every file read-only; Busy refuses every write lock.
    void inject(Fault fault, int afterWrites = 0);
    void clear() { inject(Fault::None); }
    int faultsInjected() const;  // failures handed out since install()
};

}  // namespace engine::testing
