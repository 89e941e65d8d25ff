/*
 * Exercises the store of named ints through its public calls: what a read gives when nothing is
 * stored, what survives closing and opening again, and which file the shared store uses. The first
 * fixture opens the store on a path of its own, and reopen drops what is held in memory so that
 * later reads show what reached the file. The second fixture works on the process-wide store,
 * which opens itself in the current data folder when asked for. Some tests close the store and
 * query the file with SQL, to check its content independently of the store's own reads.
 */
#include "engine/store/key_value_store.h"

#include <array>
#include <climits>

#include <gtest/gtest.h>

#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

using testing::StoreTest;

class KeyValueStoreTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store.open(path);
        // A store without a usable file works from memory and would pass many of these tests, so
        // persistence is settled first.
        ASSERT_TRUE(store.isPersistent());
    }
    void reopen() {
        store.close();
        store.open(path);
        ASSERT_TRUE(store.isPersistent());
    }
};

// A read without an argument gives the registered default, or 0 when there is none. A stored value
// wins over both that and the fallback argument.
TEST_F(KeyValueStoreTest, MissingKeyGivesTheFallbackOrTheRegisteredDefault) {
    EXPECT_FALSE(store.hasKey("volume"));
    EXPECT_EQ(store.getInt("volume", 7), 7);
    EXPECT_EQ(store.getInt("volume"), 0);
    StoreDefaults::registerDefault("volume", 80);
    EXPECT_EQ(store.getInt("volume"), 80);

    store.setInt("volume", 30);
    EXPECT_TRUE(store.hasKey("volume"));
    EXPECT_EQ(store.getInt("volume", 7), 30);
    EXPECT_EQ(store.getInt("volume"), 30);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    const std::array<std::pair<const char*, int>, 5> values{
        {{"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"level.3.best", 123456}}};
    // Flipping the lowest bit gives a different value for each key without overflow, even at the
    // limits: INT_MAX becomes INT_MAX - 1 and INT_MIN becomes INT_MIN + 1.
    for (auto [key, value] : values) store.setInt(key, value ^ 1);
    for (auto [key, value] : values) store.setInt(key, value);  // overwrite: the last write counts
    store.setInt("gone", 5);
    store.deleteKey("gone");
    store.deleteKey("never-there");

    reopen();
    for (auto [key, value] : values) {
        SCOPED_TRACE(key);
        // 99 is none of the stored values, so a lost row cannot pass for a kept one.
        EXPECT_EQ(store.getInt(key, 99), value);
    }
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(KeyValueStoreTest, DeleteAllEmptiesTheFile) {
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("a"));
    reopen();
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("b"));
    store.setInt("a", 3);  // still usable after clearing
    EXPECT_EQ(store.getInt("a", 0), 3);
}

TEST_F(KeyValueStoreTest, KeysAreExactTextIncludingTheEmptyKey) {
    store.setInt(std::string_view{}, 1);  // null data pointer: must still mean ""
    store.setInt("", 2);
    store.setInt("Key", 3);
    store.setInt("key", 4);
    store.setInt("key ", 5);
    reopen();
    EXPECT_EQ(store.getInt("", 0), 2);
    EXPECT_EQ(store.getInt("Key", 0), 3);
    EXPECT_EQ(store.getInt("key", 0), 4);
    EXPECT_EQ(store.getInt("key ", 0), 5);
    store.close();
    // Five writes leave four rows: the null view and "" are one key, while letter case and a
    // trailing space keep the others apart.
    EXPECT_EQ(testing::queryInt(path, "SELECT count(*) FROM int_values"), 4);
}

TEST_F(KeyValueStoreTest, FileUsesWalAndTheExpectedTable) {
    store.setInt("a", 1);
    store.close();
    // WAL mode is recorded in the database file itself, so a separate connection sees it after the
    // store has closed.
    EXPECT_EQ(testing::queryInt(path, "SELECT journal_mode = 'wal' FROM pragma_journal_mode"), 1);
    EXPECT_EQ(testing::queryInt(path, "SELECT value FROM int_values WHERE key = 'a'"), 1);
}

TEST_F(KeyValueStoreTest, ClosedStoreForgetsMemoryAndReopensOnDisk) {
    store.close();
    EXPECT_FALSE(store.isPersistent());
    // A closed store still takes values, but only in memory; the next close drops them and nothing
    // is carried into the file.
    store.setInt("only-in-memory", 1);
    EXPECT_EQ(store.getInt("only-in-memory", 0), 1);
    store.close();
    EXPECT_FALSE(store.hasKey("only-in-memory"));
    store.open(path);
    EXPECT_FALSE(store.hasKey("only-in-memory"));
}

class MainStoreTest : public StoreTest {
  protected:
    void TearDown() override {
        // The shared store outlives the test, so it is closed before the folder is reset;
        // otherwise the next test could still find this one's file open.
        KeyValueStore::main().close();
        DataFolder::set({});
        StoreTest::TearDown();
    }
};

TEST_F(MainStoreTest, OpensInTheDataFolderAndFollowsItAfterClose) {
    DataFolder::set(temp / "first");
    KeyValueStore& main = KeyValueStore::main();
    EXPECT_EQ(main.path(), temp / "first" / KeyValueStore::kFileName);
    EXPECT_TRUE(main.isPersistent());
    main.setInt("a", 1);
    EXPECT_EQ(&KeyValueStore::main(), &main);

    // The folder is looked up when the closed store is next asked for, so closing comes before the
    // change of folder.
    main.close();
    DataFolder::set(temp / "second");
    EXPECT_EQ(KeyValueStore::main().path(), temp / "second" / KeyValueStore::kFileName);
    EXPECT_FALSE(KeyValueStore::main().hasKey("a"));

    KeyValueStore::main().open(temp / "first" / KeyValueStore::kFileName);  // re-pointed explicitly
    EXPECT_EQ(KeyValueStore::main().getInt("a", 0), 1);
}

TEST_F(MainStoreTest, NoDataFolderMeansMemoryOnly) {
    // A regular file stands where the parent folder would be, so the data folder cannot be
    // created.
    ASSERT_TRUE(writeFileText(temp / "plain", "x").ok());
    DataFolder::set(temp / "plain" / "data");
    KeyValueStore& main = KeyValueStore::main();
    EXPECT_FALSE(main.isPersistent());
    EXPECT_TRUE(log.contains(LogLevel::Error, "store: no data folder; keeping values in memory"));
    main.setInt("a", 4);
    EXPECT_EQ(main.getInt("a", 0), 4);
}

}  // namespace
}  // namespace engine
