#pragma once
// The game's persistent integers by name, kept in one SQLite file (prefs.sqlite in the data folder).
// Every change is committed when it is made, so a game that is killed loses nothing it stored.
// The game always goes on. A damaged file (not a database, corrupt, failing its check, another
// program's tables) is moved aside and a fresh one started. Any other failure is the environment's
// (disk full, I/O error, read-only, busy, another copy of the game holding the store): the file is left
// as it is and read if it can be, changes are kept in memory and written as soon as a write works
// again: at the next change, at every retry() and at close(). saveProblem() says why meanwhile; each
// run of failures is one error log line.
// One writer per file: the store holds the lock beside it (StoreLock); a store that cannot get it reads
// the file, never writes it, and says so in saveProblem().
// Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/store_file.h"

namespace engine {

class StoreLock;

class KeyValueStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // A store that keeps values in memory until open() is called.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Uses the store file at path (created if missing; its folder must exist), closing any previous one.
    // Never fails: see the class comment for what happens to a bad file or folder.
    void open(const std::filesystem::path& path);
    // Tries once more to save what is kept in memory (logging what is lost if that fails), then lets go
    // of the file and forgets the values.
    void close();
    // True while values are read from a file (written or not); false when kept in memory only.
    bool isPersistent() const { return file_ != nullptr; }
    // True while every change made is committed to the file.
    bool isSaved() const { return saveProblem_.empty(); }
    // True while changes are kept in memory that the file does not hold.
    bool hasUnsavedChanges() const { return !unsaved_.empty(); }
    // Why changes cannot be saved now, in the player's words ("the disk is full"); empty while they are.
    const std::string& saveProblem() const { return saveProblem_; }
    // Writes the changes kept in memory, reopening the file for writing first if it is not; true when
    // everything is saved.
    bool save();
    // Calls save() when kRetrySeconds have passed since the last try and something is unsaved; now is
    // any steadily increasing clock in seconds.
    void retry(double now);
    static constexpr double kRetrySeconds = 3;
    // The file given to the last open(); empty before any.
    const std::filesystem::path& path() const { return path_; }

    // The stored value, else fallback. A stored value that is not an int (out of 32-bit range, text,
    // edited file) counts as absent and is logged once per key.
    int getInt(std::string_view key, int fallback);
    // The stored value, else the default registered in StoreDefaults (0 if none).
    int getInt(std::string_view key);
    // Stores value, committed before returning together with earlier changes that could not be saved;
    // on a write failure the change is kept in memory and retried (see the class comment).
    void setInt(std::string_view key, int value);
    // True when getInt(key, ...) would return a stored value rather than the fallback.
    bool hasKey(std::string_view key);
    // Removes key; removing a missing key does nothing.
    void deleteKey(std::string_view key);
    // Removes every key.
    void deleteAll();
    // Makes every stored value safe on disk even against a power cut, as when the app goes to the
    // background (values are already committed per write, safe from a crash of the game): changes kept
    // in memory are saved first, then the journal is folded into the file and the commit listener
    // hears of it. A failure is one error line; nothing stored is lost by it.
    void flush();

    // Called after every change the file has committed. A platform whose files live in memory until it
    // copies them out (the browser's IndexedDB) copies them then. One listener for the process.
    using CommitListener = std::function<void()>;
    static void setCommitListener(CommitListener listener);

    // The game's store: opened on DataFolder / kFileName at first use, or after close() at the next use.
    // Call main().open(path) to point it elsewhere.
    static KeyValueStore& main();

  private:
    std::optional<int> lookup(std::string_view key);
    void change(std::string_view key, std::optional<int> value);
    bool takeLock();
    void openFile();
    bool openForWriting();
    void reportUnsaved(const std::string& error);
    void reportBadValue(std::string_view key, const std::string& what);

    std::unique_ptr<StoreLock> lock_;
    bool lockedElsewhere_ = false;  // another copy holds the lock: read-only for the whole run
    std::unique_ptr<StoreFile> file_;
    // Changes the file does not hold yet (every change when there is no file).
    PendingChanges unsaved_;
    std::set<std::string, std::less<>> reportedBadKeys_;
    std::filesystem::path path_;
    std::string saveProblem_;
    double lastTry_ = 0;    // retry()'s clock at the last try, seconds
    bool opened_ = false;   // open() was called (whatever came of it) and close() was not since
    bool failing_ = false;  // the failure is logged; log again only after a save has worked
};

}  // namespace engine
