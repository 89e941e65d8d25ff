// What the store does with files and folders it cannot use: the game must always go on.
#include <array>
#include <climits>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "engine/files/file_io.h"
#include "engine/store/store_file.h"
#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

using testing::execSql;
using testing::StoreTest;

// The same seed gives the same bytes on every run, so a failing case can be repeated.
std::vector<std::uint8_t> randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(generator());
    return bytes;
}

// One way to spoil a store file: make leaves the damaged file at the given path, and reason is a
// piece of text the error line must contain.
struct CorruptCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;  // in the log line
    friend void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }
};

// The bytes do not begin with SQLite's file header, so the file is refused before any table is
// looked at.
void writeRandom(const std::filesystem::path& path) {
    ASSERT_TRUE(writeFileBytes(path, randomBytes(8192, 1)).ok());
}

// A real store with enough rows to span many pages, its journal folded into the file by the last close.
void fillStore(const std::filesystem::path& path) {
    KeyValueStore store;
    store.open(path);
    for (int i = 0; i < 2000; ++i) store.setInt("key." + std::to_string(i), i);
}

// Replaces bytes in the middle of a file and keeps its length. The range must lie inside the file,
// so that a case damages existing pages and does not append new ones.
void overwrite(const std::filesystem::path& path, std::size_t offset,
               const std::vector<std::uint8_t>& bytes) {
    Result<std::vector<std::uint8_t>> file = readFileBytes(path);
    ASSERT_TRUE(file.ok());
    ASSERT_LE(offset + bytes.size(), file->size());
    std::copy(bytes.begin(), bytes.end(), file->begin() + static_cast<std::ptrdiff_t>(offset));
    ASSERT_TRUE(writeFileBytes(path, *file).ok());
}

constexpr std::size_t kPage = 4096;  // SQLite's default page size, bytes

// Garbage over two table pages: reading them fails outright.
void damageTablePages(const std::filesystem::path& path) {
    fillStore(path);
    // Covers bytes 8192 to 16383, which are pages 3 and 4 as SQLite counts from 1. Page 1 with the
    // file header and the schema stays intact, so the file is still recognised as a database.
    overwrite(path, 2 * kPage, randomBytes(2 * kPage, 2));
}

// An invalid page type on the key index's root: the file reads, but quick_check reports it.
void damageIndexRoot(const std::filesystem::path& path) {
    fillStore(path);
    std::int64_t root = testing::queryInt(path, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'");
    // Page 1 belongs to the schema, and a 0 from a failed lookup would make the offset below wrap
    // around.
    ASSERT_GT(root, 1);
    // Pages count from 1, so root 3 would start at byte 2 * 4096 = 8192. The first byte of a
    // b-tree page is its type, and 7 is not one of the valid values 2, 5, 10 and 13.
    overwrite(path, static_cast<std::size_t>(root - 1) * kPage, {0x07});
}

// The cases fail at different depths: not a database at all, a sound database with the wrong
// tables, and a real store with damaged pages. The reasons are matched as parts of the log line,
// so they must follow the wording of the store and of SQLite.
const std::array<CorruptCase, 6> kCorruptCases{{
    {"RandomBytes", writeRandom, "file is not a database"},
    {"WrongColumns",
     [](const auto& p) { execSql(p, "CREATE TABLE int_values (name TEXT, amount REAL, extra)"); },
     "table int_values has the wrong columns"},
    {"WrongPrimaryKey",
     [](const auto& p) { execSql(p, "CREATE TABLE int_values (key TEXT, value INTEGER PRIMARY KEY)"); },
     "table int_values has the wrong columns"},
    {"SomeoneElsesDatabase",
     [](const auto& p) { execSql(p, "CREATE TABLE scores (player TEXT, points INTEGER)"); },
     "it holds other tables and no int_values table"},
    {"DamagedTablePages", damageTablePages, "malformed"},
    {"BrokenIndexPage", damageIndexRoot, "integrity check failed: "},
}};

class CorruptStoreTest : public StoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptStoreTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().make(path);
    // Read before open, which moves the file away; this copy is what the moved file is compared
    // with.
    Result<std::vector<std::uint8_t>> original = readFileBytes(path);
    ASSERT_TRUE(original.ok());
    // Some cases run a store of their own to build the file, so the counts below start from an
    // empty log.
    log.clear();

    store.open(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "store: " + path.string() + " is not a usable store ("));
    EXPECT_TRUE(log.contains(LogLevel::Error, GetParam().reason));
    EXPECT_TRUE(log.contains(
        LogLevel::Error, "moved aside to " + withSuffix(".corrupt-1").string() + "; starting a fresh store"));
    Result<std::vector<std::uint8_t>> aside = readFileBytes(withSuffix(".corrupt-1"));
    ASSERT_TRUE(aside.ok());
    EXPECT_EQ(*aside, *original);  // kept for a person to look at, byte for byte

    // The cases built by fillStore did hold this key, so finding it would mean that old data
    // leaked into the fresh store.
    EXPECT_FALSE(store.hasKey("key.5"));
    store.setInt("fresh", 11);
    store.close();
    store.open(path);
    EXPECT_EQ(store.getInt("fresh", 0), 11);
    // Still the one line from the first open: the fresh file was accepted on reopening.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptStoreTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, RepeatedCorruptionKeepsEveryEarlierCopy) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Lets go of the previous round's file before it is overwritten with garbage.
        store.close();
        writeRandom(path);
        store.open(path);
        ASSERT_TRUE(store.isPersistent());
        // Each round must take the next free number, since reusing one would destroy an earlier
        // copy.
        EXPECT_TRUE(
            log.contains(LogLevel::Error,
                         "moved aside to " + withSuffix(".corrupt-" + std::to_string(round)).string() + ";"));
        store.setInt("works", round);
        EXPECT_EQ(store.getInt("works", 0), round);
    }
    for (const char* copy : {".corrupt-1", ".corrupt-2", ".corrupt-3"})
        EXPECT_TRUE(fileExists(withSuffix(copy)));
}

TEST_F(StoreTest, MoveAsideTakesTheJournalsAlong) {
    const std::array<const char*, 4> suffixes{"", "-wal", "-shm", "-journal"};
    // Number 1 is taken, so the whole set has to move to number 2 together.
    ASSERT_TRUE(writeFileText(withSuffix(".corrupt-1"), "an earlier copy").ok());
    // Each file holds its own suffix as text, so a mix-up shows in the contents: "-wal" must end
    // up in ".corrupt-2-wal".
    for (const char* suffix : suffixes) ASSERT_TRUE(writeFileText(withSuffix(suffix), suffix).ok());

    Result<std::filesystem::path> aside = StoreFile::moveAside(path);
    ASSERT_TRUE(aside.ok()) << aside.detail();
    EXPECT_EQ(*aside, withSuffix(".corrupt-2"));
    for (const char* suffix : suffixes) {
        SCOPED_TRACE(suffix);
        EXPECT_FALSE(fileExists(withSuffix(suffix)));
        EXPECT_EQ(readFileText(withSuffix(std::string(".corrupt-2") + suffix)).valueOr(""), suffix);
    }
    EXPECT_EQ(readFileText(withSuffix(".corrupt-1")).valueOr(""), "an earlier copy");
}

// SQLite takes a zero-length file for a new, empty database, so there is nothing to move aside.
TEST_F(StoreTest, EmptyFileIsAFreshStoreNotACorruptOne) {
    ASSERT_TRUE(writeFileText(path, "").ok());
    store.open(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_FALSE(fileExists(withSuffix(".corrupt-1")));
}

// A stored value the game's int cannot hold reads as the default, logged once per key.
TEST_F(StoreTest, StoredValueThatIsNotAnIntReadsAsTheDefault) {
    struct Row {
        // Pasted into the INSERT as it stands, so text values carry their own SQL quotes.
        const char* sqlValue;
        bool usable;
        int expected;  // when usable
    };
    // The limits are tried from both sides: 2147483647 is the largest int and 2147483648 is one
    // too many. SQLite's integer columns still store 1.5 as a real and 'fast' as text, because
    // neither converts to an integer without loss. Row i is stored under the key "k" + i.
    const std::array<Row, 9> rows{{
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"'12'", true, 12},  // the column turns numeric text into an integer
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"9223372036854775807", false, 0},
        {"'fast'", false, 0},
        {"1.5", false, 0},
        {"NULL", false, 0},
    }};
    store.open(path);
    store.setInt("placeholder", 0);  // creates the table
    // The rows go in through a separate connection, because setInt takes an int and could not
    // store most of them.
    store.close();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        execSql(path,
                "INSERT INTO int_values VALUES ('k" + std::to_string(i) + "', " + rows[i].sqlValue + ")");
    }
    store.open(path);
    ASSERT_TRUE(store.isPersistent());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const std::string key = "k" + std::to_string(i);
        SCOPED_TRACE(row.sqlValue);
        log.clear();
        // No row holds -7, so getting it back can only mean the default was used.
        EXPECT_EQ(store.getInt(key, -7), row.usable ? row.expected : -7);
        // An unusable value counts as absent, although its row exists.
        EXPECT_EQ(store.hasKey(key), row.usable);
        EXPECT_EQ(store.getInt(key, -7), row.usable ? row.expected : -7);
        EXPECT_EQ(log.count(LogLevel::Error), row.usable ? 0u : 1u);  // once, not on every read
        if (!row.usable) {
            EXPECT_TRUE(log.contains(LogLevel::Error, "store: \"" + key + "\" in "));
        }
    }
    // Row 3 holds 2147483648, which read as the default until now.
    store.setInt("k3", 5);  // storing a good value repairs the key
    EXPECT_EQ(store.getInt("k3", -7), 5);
}

TEST_F(StoreTest, UnusableFolderKeepsValuesInMemoryForTheRun) {
    // A regular file where the folder should be: fails for every user, root included.
    ASSERT_TRUE(writeFileText(temp / "plain", "x").ok());
    const std::filesystem::path impossible = temp / "plain" / KeyValueStore::kFileName;
    store.open(impossible);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.saveProblem(), "the data folder is missing");
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "store: cannot use " + impossible.string() + " for saving"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "keeping changes in memory"));

    // Set, replace, delete and clear must all work from memory alone, and the log count at the end
    // shows that none of them reports the problem again.
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.setInt("a", 3);
    EXPECT_EQ(store.getInt("a", 0), 3);
    store.deleteKey("b");
    EXPECT_FALSE(store.hasKey("b"));
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// Another program holding the write lock makes every write fail, as a failing disk would.
class LockedStoreTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store.open(path);
        ASSERT_TRUE(store.isPersistent());
        // Both rows are saved before any lock is taken, so the tests can change or delete values
        // that are really in the file.
        store.setInt("speed", 1);
        store.setInt("laps", 2);
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    }
    void TearDown() override {
        // Closing also rolls back a transaction that a failed test left open, and it accepts the
        // null pointer left when SetUp stops early.
        sqlite3_close(other);
        StoreTest::TearDown();
    }
    // IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first write
    // and block nobody.
    void lock() { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void unlock() { ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); }

    sqlite3* other = nullptr;
};

// Follows failed changes from memory to the file: while the lock is held, reads must show the
// latest change per key, and the first write that succeeds must carry them all.
TEST_F(LockedStoreTest, FailedWritesAreKeptAndLandWithTheNextWriteThatWorks) {
    lock();
    store.setInt("speed", 10);
    // Replaces the unsaved 10, so only 11 may reach the file.
    store.setInt("speed", 11);
    store.deleteKey("laps");
    store.setInt("new", 12);
    // Four changes failed, but only the first is reported.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "store: could not save to " + path.string() + " (database is locked)"));
    EXPECT_EQ(store.saveProblem(), "another program is using the save file");
    EXPECT_EQ(store.getInt("speed", 0), 11);
    EXPECT_FALSE(store.hasKey("laps"));
    EXPECT_EQ(store.getInt("new", 0), 12);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(fileExists(withSuffix(".corrupt-1")));  // busy is waited for, never replaced

    unlock();
    store.setInt("new", 13);  // writes work again: this one takes every earlier change along
    EXPECT_TRUE(store.isSaved());
    EXPECT_TRUE(log.contains(LogLevel::Info, "works again"));
    store.close();
    // Reopening makes the checks below read what reached the file, not what the store remembered.
    store.open(path);
    EXPECT_EQ(store.getInt("speed", 0), 11);
    EXPECT_FALSE(store.hasKey("laps"));
    EXPECT_EQ(store.getInt("new", 0), 13);
}

// A clear that could not be saved has to hide the rows still in the file, and a later change has
// to stay on top of it.
TEST_F(LockedStoreTest, FailedClearIsKeptAndSavedByTheRetry) {
    lock();
    store.deleteAll();
    EXPECT_FALSE(store.isSaved());
    EXPECT_FALSE(store.hasKey("speed"));
    store.setInt("speed", 5);
    EXPECT_EQ(store.getInt("speed", 0), 5);
    store.retry(1);  // too soon after the failure: nothing tried
    EXPECT_FALSE(store.isSaved());
    unlock();
    // A full retry interval after the call above, so this time the save is attempted, and with the
    // lock gone it succeeds.
    store.retry(1 + KeyValueStore::kRetrySeconds);
    EXPECT_TRUE(store.isSaved());
    store.close();
    store.open(path);
    // The order matters here: the clear has to be saved before the new value. The other way round,
    // 5 would be wiped, and without the clear "laps" would still be 2.
    EXPECT_EQ(store.getInt("speed", 0), 5);
    EXPECT_FALSE(store.hasKey("laps"));
}

}  // namespace
}  // namespace engine
