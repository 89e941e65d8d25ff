#pragma once
// One SQLite file holding the store's table, opened and checked, with its statements prepared once and
// reused. Knows nothing of fallbacks or logging: KeyValueStore decides what a failure means.
#include <cstdint>
#include <filesystem>
#include <memory>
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

class StoreFile {
  public:
    // Why open() gave no file: Unusable means the existing file is damaged or not ours (move it aside);
    // Unavailable means no file can be used here (unwritable folder, read-only file, locked).
    enum class Problem { None, Unusable, Unavailable };
    struct Opened {
        std::unique_ptr<StoreFile> file;  // null on failure
        Problem problem = Problem::None;
        std::string reason;  // for the log line
    };

    static constexpr const char* kTable = "int_values";
    static constexpr int kBusyTimeoutMs = 50;  // wait for another process's lock before failing, ms

    // Opens or creates the store at path: WAL journal, synchronous=NORMAL, quick_check, table shape.
    static Opened open(const std::filesystem::path& path);
    // Renames path and its -wal/-shm/-journal files to "<path>.corrupt-<n>..." with the first unused n;
    // returns the new main file's path. The file must not be open.
    static Result<std::filesystem::path> moveAside(const std::filesystem::path& path);

    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    StoredValue read(std::string_view key);
    // Each call is its own committed transaction; a failure carries SQLite's message.
    Status write(std::string_view key, std::int64_t value);
    Status remove(std::string_view key);
    Status removeAll();
    // Folds the write-ahead journal into the file, syncs both and empties the journal: every commit
    // so far survives even a power cut. A failure carries SQLite's message; the commits stay.
    Status checkpoint();

  private:
    explicit StoreFile(sqlite3* db) : db_(db) {}
    int prepareStatements();
    Status finishWrite(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
