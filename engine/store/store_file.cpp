#include "engine/store/store_file.h"

#include <sqlite3.h>
#include <strings.h>

#include <array>
#include <system_error>
#include <vector>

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

StoreFile::Opened failed(StoreFile::Problem problem, std::string reason) {
    return {nullptr, problem, std::move(reason)};
}

}  // namespace

StoreFile::Opened StoreFile::open(const std::filesystem::path& path) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite hands back a connection even when opening fails; it must be closed all the same.
    std::unique_ptr<StoreFile> file(new StoreFile(raw));
    sqlite3* db = file->db_;

    // A failure on a file that was there means the file is at fault, unless someone else holds it.
    auto classify = [&](int code, std::string reason) {
        int primary = code & 0xff;
        bool fileAtFault =
            existed && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
        return failed(fileAtFault ? Problem::Unusable : Problem::Unavailable, std::move(reason));
    };
    auto sqliteFailure = [&](int code) {
        return classify(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    };

    if (rc != SQLITE_OK) return sqliteFailure(rc);
    // SQLite silently opens a write-protected file read-only; every write would then fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return failed(Problem::Unavailable, "the file is read-only; make it writable");
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Check before changing anything, so a file that is not ours is moved aside exactly as it was.
    std::string check;
    rc = eachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        if (check.empty()) check = columnText(row, 0);
    });
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    if (check != "ok") return classify(SQLITE_CORRUPT, "integrity check failed: " + oneLine(check));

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
        if (!shaped) {
            return classify(SQLITE_CORRUPT, std::string("table ") + kTable + " has the wrong columns");
        }
    } else if (foreign) {
        return classify(SQLITE_CORRUPT, std::string("it holds other tables and no ") + kTable + " table");
    }

    std::string journalMode;
    rc = eachRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) { journalMode = columnText(row, 0); });
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    if (!sameText(reinterpret_cast<const unsigned char*>(journalMode.c_str()), "wal")) {
        return classify(SQLITE_ERROR, "cannot switch to the WAL journal (got \"" + journalMode + "\")");
    }
    // With WAL, NORMAL keeps every commit once the process dies; only a power cut can lose the last ones.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(rc);

    if (!ours) {
        std::string create = std::string("CREATE TABLE ") + kTable + " (key TEXT PRIMARY KEY, value INTEGER)";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFailure(rc);
    }

    rc = file->prepareStatements();
    if (rc != SQLITE_OK) return sqliteFailure(rc);
    return {std::move(file), Problem::None, {}};
}

int StoreFile::prepareStatements() {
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
    ResetOnExit reset{select_};
    bindKey(select_, key);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return {StoredValue::Kind::Failed, 0, sqlite3_errmsg(db_)};
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) return {StoredValue::Kind::NotInteger, 0, {}};
    return {StoredValue::Kind::Integer, sqlite3_column_int64(select_, 0), {}};
}

Status StoreFile::write(std::string_view key, std::int64_t value) {
    bindKey(upsert_, key);
    sqlite3_bind_int64(upsert_, 2, value);
    return finishWrite(upsert_);
}

Status StoreFile::remove(std::string_view key) {
    bindKey(delete_, key);
    return finishWrite(delete_);
}

Status StoreFile::removeAll() {
    return finishWrite(deleteAll_);
}

Status StoreFile::checkpoint() {
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
        return Status::success();
    return Status::failure(sqlite3_errmsg(db_));
}

Status StoreFile::finishWrite(sqlite3_stmt* statement) {
    ResetOnExit reset{statement};
    if (sqlite3_step(statement) == SQLITE_DONE) return Status::success();
    Status error = Status::failure(sqlite3_errmsg(db_));
    // Some failures leave the statement's implicit transaction open; later writes would join it.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

}  // namespace engine
