#include "engine/store/store_file.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <system_error>
#include <vector>

#include "engine/store/save_problem.h"

namespace engine {
namespace {

// Puts a statement back to its unbound, ready state when the call using it ends, however it ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// An empty string_view may carry a null pointer, which SQLite would bind as NULL, not "".
void bindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
}

bool sameText(const unsigned char* text, const char* expected) {
    return text != nullptr && ::strcasecmp(reinterpret_cast<const char*>(text), expected) == 0;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Runs a statement that returns rows, calling onRow for each; returns SQLite's result code.
template <class OnRow>
int eachRow(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) onRow(statement);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

// Our table exactly: (key TEXT PRIMARY KEY, value INTEGER), in that order.
bool hasExpectedShape(sqlite3* db, int& rc) {
    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    constexpr std::array<Column, 2> kExpected{{{"key", "TEXT", 1}, {"value", "INTEGER", 0}}};
    std::size_t count = 0;
    bool matches = true;
    std::string sql = std::string("PRAGMA table_info(") + StoreFile::kTable + ")";
    rc = eachRow(db, sql.c_str(), [&](sqlite3_stmt* row) {
        if (count < kExpected.size()) {
            const Column& want = kExpected[count];
            matches = matches && sameText(sqlite3_column_text(row, 1), want.name) &&
                      sameText(sqlite3_column_text(row, 2), want.type) &&
                      sqlite3_column_int(row, 5) == want.primaryKey;
        }
        ++count;
    });
    return matches && count == kExpected.size();
}

// SQLite's reports span lines; the log wants one line of bounded length.
std::string oneLine(std::string text) {
    constexpr std::size_t kMaxLength = 200;  // characters
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    return text;
}

// Why a file SQLite could only open for reading is so: the disk, the folder or the file itself.
std::string readOnlyWhy(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY)) return "the disk is read-only";
    if (::access(folder.c_str(), W_OK) != 0) return "the data folder is not writable";
    return "the save file is read-only";
}

// What stops the game saving, in the player's words. The system's errno says more than SQLite's code
// (a full disk can surface as an I/O error while the journal's shared memory grows), but it is only
// fresh after a failure that touched the file system.
std::string playersWords(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                            primary == SQLITE_READONLY;
    const int systemError = db && fromSystem ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL) return "the disk is full";
    if (std::string words = savingErrorWords(systemError); !words.empty()) return words;
    switch (primary) {
        case SQLITE_READONLY: {
            const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
            return file && *file ? readOnlyWhy(file) : "the save file is read-only";
        }
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:  // the journal's locks stayed taken through every retry
            return "another program is using the save file";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened";
        case SQLITE_IOERR:
            return "the disk reported an error";
        case SQLITE_NOMEM:
            return "the game ran out of memory";
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return "the save file is damaged";
        default:
            return "the save file cannot be written";
    }
}

StoreFile::Opened damaged(std::string reason) {
    return {nullptr, StoreFile::Problem::Damaged, std::move(reason), "the save file is damaged"};
}

// A file URI for path, for the immutable open; SQLite decodes %XX in its path part.
std::string fileUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

// A read-only connection to an existing file. A WAL file in a read-only folder has no shared-memory
// file to open once its last writer closed cleanly; nothing can change it there, so it is read as
// immutable.
int openReadOnly(const std::filesystem::path& path, sqlite3*& db) {
    constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (rc == SQLITE_OK || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return rc;
    sqlite3_close_v2(db);
    db = nullptr;
    return sqlite3_open_v2(fileUri(path).c_str(), &db, kFlags | SQLITE_OPEN_URI, nullptr);
}

}  // namespace

StoreFile::Opened StoreFile::open(const std::filesystem::path& path, Access access, int openBusyTimeoutMs) {
    const bool readOnly = access == Access::ReadOnly;
    sqlite3* raw = nullptr;
    int rc = readOnly
                 ? openReadOnly(path, raw)
                 : sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite hands back a connection even when opening fails; it must be closed all the same.
    std::unique_ptr<StoreFile> file(new StoreFile(raw, readOnly));
    sqlite3* db = file->db_;

    // Only SQLite's own verdict on the bytes makes a file damaged; every other failure is the
    // environment's, and the file is left alone for when that passes.
    auto sqliteFailure = [&](int code) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        const int primary = code & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return damaged(std::move(reason));
        return Opened{nullptr, Problem::Unavailable, std::move(reason), playersWords(db, code)};
    };

    if (rc != SQLITE_OK) return sqliteFailure(rc);
    // SQLite silently opens a write-protected file read-only; every write would then fail.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1) {
        return {nullptr, Problem::Unavailable, "the file is read-only; make it writable", readOnlyWhy(path)};
    }
    // Another connection (a copy of the game reading, a tool) may hold the file for a moment: wait.
    sqlite3_busy_timeout(db, openBusyTimeoutMs);

    // Check before changing anything, so a file that is not ours is moved aside exactly as it was.
    std::string check;
    rc = eachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        if (check.empty()) check = columnText(row, 0);
    });
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    if (check != "ok") return damaged("integrity check failed: " + oneLine(check));

    bool ours = false;
    bool foreign = false;
    rc = eachRow(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                 [&](sqlite3_stmt* row) {
                     bool isOurs = columnText(row, 0) == kTable;
                     ours = ours || isOurs;
                     foreign = foreign || !isOurs;
                 });
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    if (ours) {
        bool shaped = hasExpectedShape(db, rc);
        if (rc != SQLITE_OK) return sqliteFailure(rc);
        if (!shaped) return damaged(std::string("table ") + kTable + " has the wrong columns");
    } else if (foreign) {
        return damaged(std::string("it holds other tables and no ") + kTable + " table");
    }

    if (!readOnly) {
        std::string journalMode;
        rc = eachRow(db, "PRAGMA journal_mode=WAL",
                     [&](sqlite3_stmt* row) { journalMode = columnText(row, 0); });
        if (rc != SQLITE_OK) return sqliteFailure(rc);
        if (!sameText(reinterpret_cast<const unsigned char*>(journalMode.c_str()), "wal")) {
            return {nullptr, Problem::Unavailable,
                    "cannot switch to the WAL journal (got \"" + journalMode + "\")",
                    "the save file cannot be written"};
        }
        // With WAL, NORMAL keeps every commit once the process dies; only a power cut can lose the last.
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc);
        // IF NOT EXISTS: a store created by a tool between our check and here is used, not failed.
        std::string create =
            std::string("CREATE TABLE IF NOT EXISTS ") + kTable + " (key TEXT PRIMARY KEY, value INTEGER)";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc);
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    rc = file->prepareStatements(ours || !readOnly);
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    return {std::move(file), Problem::None, {}, {}};
}

int StoreFile::prepareStatements(bool hasTable) {
    if (!hasTable) return SQLITE_OK;  // a read-only file without our table: every key is missing
    const std::string table = kTable;
    struct Wanted {
        sqlite3_stmt** statement;
        std::string sql;
    };
    const std::array<Wanted, 4> wanted{{
        {&select_, "SELECT value FROM " + table + " WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO " + table +
             " (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&delete_, "DELETE FROM " + table + " WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM " + table},
    }};
    for (const Wanted& w : wanted) {
        int rc = sqlite3_prepare_v3(db_, w.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (readOnly_) break;  // the select alone
    }
    return SQLITE_OK;
}

Result<std::filesystem::path> StoreFile::moveAside(const std::filesystem::path& path) {
    constexpr int kMaxAside = 1000;  // beyond this many old copies the folder needs a person's attention
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1; n <= kMaxAside; ++n) {
        std::filesystem::path candidate = path;
        candidate += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec)) {
            aside = candidate;
            break;
        }
    }
    if (aside.empty()) {
        return Result<std::filesystem::path>::failure("too many .corrupt- copies; delete old ones");
    }
    std::filesystem::rename(path, aside, ec);
    if (ec) return Result<std::filesystem::path>::failure(ec.message());

    // A journal left beside a fresh file would be replayed into it, so these must go too.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path from = path;
        from += suffix;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::path to = aside;
        to += suffix;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            return Result<std::filesystem::path>::failure("cannot move " + from.string() + ": " +
                                                          ec.message());
        }
    }
    return Result<std::filesystem::path>::success(aside);
}

StoreFile::~StoreFile() {
    for (sqlite3_stmt* statement : {select_, upsert_, delete_, deleteAll_}) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
}

StoredValue StoreFile::read(std::string_view key) {
    if (!select_) return {};
    ResetOnExit reset{select_};
    bindKey(select_, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return {StoredValue::Kind::Failed, 0, sqlite3_errmsg(db_)};
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) return {StoredValue::Kind::NotInteger, 0, {}};
    return {StoredValue::Kind::Integer, sqlite3_column_int64(select_, 0), {}};
}

Status StoreFile::commit(const PendingChanges& changes) {
    if (readOnly_) {
        lastWhy_ = "the save file is read-only";
        return Status::failure("the store is open read-only");
    }
    if (changes.empty()) return Status::success();
    // IMMEDIATE takes the write lock first, so a busy store fails here, before any change is made.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    auto step = [&](sqlite3_stmt* statement) {
        ResetOnExit reset{statement};
        const int stepped = sqlite3_step(statement);
        return stepped == SQLITE_DONE ? SQLITE_OK : stepped;
    };
    if (changes.clearFirst) rc = step(deleteAll_);
    for (auto it = changes.values.begin(); rc == SQLITE_OK && it != changes.values.end(); ++it) {
        sqlite3_stmt* statement = it->second ? upsert_ : delete_;
        bindKey(statement, it->first);
        if (it->second) sqlite3_bind_int64(statement, 2, *it->second);
        rc = step(statement);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    lastWhy_.clear();
    return Status::success();
}

Status StoreFile::checkpoint() {
    if (readOnly_) return Status::success();  // nothing of ours in the journal to fold in
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return rc == SQLITE_OK ? Status::success() : Status::failure(sqlite3_errmsg(db_));
}

Status StoreFile::fail(int code) {
    Status error = Status::failure(sqlite3_errmsg(db_));
    lastWhy_ = playersWords(db_, code);
    // A failed statement or commit can leave the transaction open; later writes would join it.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

}  // namespace engine
