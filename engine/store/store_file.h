#pragma once
// One SQLite file holding the store's table, opened and checked, with its statements prepared once and
// reused. Knows nothing of fallbacks or logging: KeyValueStore decides what a failure means.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A value as found in the file.
struct StoredValue {
    enum class Kind { Missing, Integer, NotInteger, Failed };
    Kind kind = Kind::Missing;
    std::int64_t value = 0;  // meaningful for Integer
    std::string error;       // SQLite's message for Failed
};

// Changes not yet in the file, by key; nullopt deletes the key. clearFirst empties the table before them.
struct PendingChanges {
    std::map<std::string, std::optional<int>, std::less<>> values;
    bool clearFirst = false;
    bool empty() const { return values.empty() && !clearFirst; }
};

class StoreFile {
  public:
    // Why open() gave no file. Damaged: the file itself is at fault (not a database, corrupt, failing
    // its check, another program's tables): the writer moves it aside. Unavailable: the environment is
    // (disk full, I/O error, read-only, cannot open, busy, locked): the file must be left as it is.
    enum class Problem { None, Damaged, Unavailable };
    enum class Access { ReadWrite, ReadOnly };
    struct Opened {
        std::unique_ptr<StoreFile> file;  // null on failure
        Problem problem = Problem::None;
        std::string reason;  // SQLite's words, for the log line
        std::string why;     // the player's words: "the disk is full"
    };

    static constexpr const char* kTable = "int_values";
    static constexpr int kOpenBusyTimeoutMs = 2000;  // waiting for another connection at the start, ms
    static constexpr int kBusyTimeoutMs = 50;        // the same for a write during play, ms

    // Opens or creates the store at path: WAL journal, synchronous=NORMAL, quick_check, table shape.
    // ReadOnly opens an existing file only, changes nothing in it and gives a file that cannot write.
    // openBusyTimeoutMs: how long to wait for another connection while opening.
    static Opened open(const std::filesystem::path& path, Access access = Access::ReadWrite,
                       int openBusyTimeoutMs = kOpenBusyTimeoutMs);
    // Renames path and its -wal/-shm/-journal files to "<path>.corrupt-<n>..." with the first unused n;
    // returns the new main file's path. The file must not be open.
    static Result<std::filesystem::path> moveAside(const std::filesystem::path& path);

    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    bool readOnly() const { return readOnly_; }
    StoredValue read(std::string_view key);
    // Writes every change in one committed transaction: all land or none. A failure carries SQLite's
    // message; lastWhy() then says it in the player's words.
    Status commit(const PendingChanges& changes);
    const std::string& lastWhy() const { return lastWhy_; }
    // Folds the write-ahead journal into the file, syncs both and empties the journal: every commit
    // so far survives even a power cut. A failure carries SQLite's message; the commits stay.
    Status checkpoint();

  private:
    StoreFile(sqlite3* db, bool readOnly) : db_(db), readOnly_(readOnly) {}
    int prepareStatements(bool hasTable);
    Status fail(int code);

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    sqlite3_stmt* select_ = nullptr;  // null on a read-only file without our table
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string lastWhy_;
};

}  // namespace engine
