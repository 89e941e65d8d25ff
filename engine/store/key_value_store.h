#pragma once
// The game's persistent integers by name, kept in one SQLite file (prefs.sqlite in the data folder).
// Every change is committed when it is made, so a game that is killed loses nothing it stored.
// The game always goes on: a damaged file is moved aside and a fresh one started, and when no file can
// be used at all the values live in memory for this run; each of these is one error log line.
// Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class StoreFile;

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
    // Lets go of the file and forgets values kept in memory; what was stored is already on disk.
    void close();
    // True while values go to a file; false when kept in memory only.
    bool isPersistent() const { return file_ != nullptr; }
    // The file given to the last open(); empty before any.
    const std::filesystem::path& path() const { return path_; }

    // The stored value, else fallback. A stored value that is not an int (out of 32-bit range, text,
    // edited file) counts as absent and is logged once per key.
    int getInt(std::string_view key, int fallback);
    // The stored value, else the default registered in StoreDefaults (0 if none).
    int getInt(std::string_view key);
    // Stores value, committed before returning; on a write failure logs and keeps it in memory this run.
    void setInt(std::string_view key, int value);
    // True when getInt(key, ...) would return a stored value rather than the fallback.
    bool hasKey(std::string_view key);
    // Removes key; removing a missing key does nothing.
    void deleteKey(std::string_view key);
    // Removes every key.
    void deleteAll();
    // Makes every stored value safe on disk even against a power cut, as when the app goes to the
    // background (values are already committed per write, safe from a crash of the game). A failure
    // is one error line; nothing stored is lost by it.
    void flush();

    // The game's store: opened on DataFolder / kFileName at first use, or after close() at the next use.
    // Call main().open(path) to point it elsewhere.
    static KeyValueStore& main();

  private:
    std::optional<int> lookup(std::string_view key);
    void reportFailure(const std::string& what, const std::string& error, const std::string& consequence);
    void reportBadValue(std::string_view key, const std::string& what);

    std::unique_ptr<StoreFile> file_;
    // Values the file does not hold: every value when there is no file, else changes whose write failed.
    // nullopt marks a key deleted in memory only.
    std::map<std::string, std::optional<int>, std::less<>> memory_;
    std::set<std::string, std::less<>> reportedBadKeys_;
    std::filesystem::path path_;
    bool opened_ = false;   // open() was called (whatever came of it) and close() was not since
    bool failing_ = false;  // a file operation failed; log again only once a write has succeeded
};

}  // namespace engine
