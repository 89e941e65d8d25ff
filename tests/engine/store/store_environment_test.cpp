// The environment failing under the store (full disk, I/O errors, read-only file, busy store, another
// copy of the game): the file is never moved aside, the stored values stay readable, changes are kept
// and saved once writing works again, and saveProblem() says why meanwhile.
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <gtest/gtest.h>

#include "engine/files/file_io.h"
#include "tests/engine/store/faulty_vfs.h"
#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

using testing::FaultyVfs;

struct FaultCase {
    const char* name;
    FaultyVfs::Fault fault;
    const char* why;  // saveProblem() while it lasts
    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

const std::array<FaultCase, 4> kFaults{{
    {"DiskFull", FaultyVfs::Fault::Full, "the disk is full"},
    {"IoError", FaultyVfs::Fault::IoError, "the disk reported an error"},
    {"ReadOnly", FaultyVfs::Fault::ReadOnly, "the save file is read-only"},
    {"Busy", FaultyVfs::Fault::Busy, "another program is using the save file"},
}};

class StoreFaultTest : public testing::StoreTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        vfs = &FaultyVfs::install();
    }
    void TearDown() override {
        vfs->clear();
        StoreTest::TearDown();
    }

    // A healthy store holding a player's progress, closed.
    void storeProgress() {
        KeyValueStore earlier;
        earlier.open(path);
        earlier.setInt("Cash", 2500);
        earlier.setInt("PlayerNo", 1);
    }

    // Reopens the file in a fresh store: what a next start of the game would see.
    void expectOnDisk(int cash, int playerNo) {
        store.close();
        vfs->clear();
        KeyValueStore next;
        next.open(path);
        EXPECT_TRUE(next.isSaved()) << next.saveProblem();
        EXPECT_EQ(next.getInt("Cash", 100), cash);
        EXPECT_EQ(next.getInt("PlayerNo", 0), playerNo);
        EXPECT_EQ(testing::queryInt(path, "SELECT quick_check = 'ok' FROM pragma_quick_check"), 1);
        EXPECT_FALSE(fileExists(withSuffix(".corrupt-1")));
    }

    FaultyVfs* vfs = nullptr;
};

// The fault starts at a chosen write during play: the first writes land, the rest are kept and saved
// by the next retry once the fault is gone.
TEST_P(StoreFaultTest, DuringPlayChangesAreKeptToldAndSavedOnceItPasses) {
    for (int afterWrites : {0, 1, 3}) {
        SCOPED_TRACE(afterWrites);
        storeProgress();
        store.open(path);
        ASSERT_TRUE(store.isSaved());
        log.clear();
        const int injectedBefore = vfs->faultsInjected();
        vfs->inject(GetParam().fault, afterWrites);
        for (int cash = 2600; cash <= 3100; cash += 100) store.setInt("Cash", cash);
        EXPECT_GT(vfs->faultsInjected(), injectedBefore);
        EXPECT_FALSE(store.isSaved());
        EXPECT_EQ(store.saveProblem(), GetParam().why);
        EXPECT_EQ(store.getInt("Cash", 0), 3100);
        EXPECT_EQ(log.count(LogLevel::Error), 1u);

        store.retry(KeyValueStore::kRetrySeconds);  // still failing: still told
        EXPECT_EQ(store.saveProblem(), GetParam().why);
        vfs->clear();
        store.retry(2 * KeyValueStore::kRetrySeconds);
        EXPECT_TRUE(store.isSaved());
        EXPECT_EQ(log.count(LogLevel::Error), 1u);
        expectOnDisk(3100, 1);
    }
}

// The fault is there when the game starts: the store and its values stay, the player's earnings are
// kept and saved once space (or access) is back.
TEST_P(StoreFaultTest, AtStartTheStoreAndItsValuesStay) {
    storeProgress();
    // Busy at the start is another program in a write: a held lock would also stall the journal's
    // recovery for SQLite's ten seconds of retries.
    sqlite3* other = nullptr;
    const bool busy = GetParam().fault == FaultyVfs::Fault::Busy;
    if (busy) {
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        vfs->inject(GetParam().fault);
    }
    store.open(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("Cash", 100), 2500);
    EXPECT_EQ(store.getInt("PlayerNo", 0), 1);
    store.setInt("Cash", 3100);
    EXPECT_EQ(store.saveProblem(), GetParam().why);
    EXPECT_EQ(store.getInt("Cash", 100), 3100);
    EXPECT_FALSE(fileExists(withSuffix(".corrupt-1")));

    vfs->clear();
    sqlite3_close(other);  // its transaction rolls back
    EXPECT_TRUE(store.save());
    expectOnDisk(3100, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, StoreFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A store that cannot be written at all still tries at close, and says what it lost.
TEST_F(StoreFaultTest, CloseTriesOnceMoreAndLogsWhatIsLost) {
    storeProgress();
    store.open(path);
    vfs->inject(FaultyVfs::Fault::Full);
    store.setInt("Cash", 2600);
    log.clear();
    store.close();
    EXPECT_TRUE(log.contains(LogLevel::Error, "1 change(s) could not be saved to " + path.string() +
                                                  " and are lost (the disk is full)"));
    expectOnDisk(2500, 1);
}

using CopiesTest = testing::StoreTest;

// A second store on the same file (another copy of the game) reads it and never writes or moves it.
TEST_F(CopiesTest, ASecondCopyReadsTheStoreAndSaysItCannotSave) {
    store.open(path);
    store.setInt("Cash", 2500);
    KeyValueStore second;
    second.open(path);
    EXPECT_TRUE(second.isPersistent());
    EXPECT_EQ(second.getInt("Cash", 100), 2500);
    EXPECT_EQ(second.saveProblem(), "another copy of the game is running");
    second.setInt("Cash", 9999);
    EXPECT_EQ(second.getInt("Cash", 100), 9999);
    EXPECT_EQ(store.getInt("Cash", 100), 2500);
    store.setInt("Cash", 2700);  // the first copy still writes
    second.close();

    // The lock holder alone may move a damaged file aside.
    store.close();
    ASSERT_TRUE(writeFileText(path, std::string(4096, 'x')).ok());
    auto lock = StoreLock::tryAcquire(StoreLock::pathFor(path));
    ASSERT_TRUE(lock.lock);
    store.open(path);
    EXPECT_FALSE(fileExists(withSuffix(".corrupt-1")));
    EXPECT_EQ(store.saveProblem(), "another copy of the game is running");
}

// Two processes starting on a new folder at the same moment: one writes, the other reads (or writes
// after it); neither ever moves the store aside, and the file stays whole.
TEST_F(CopiesTest, TwoCopiesCreatingOneStoreAtOnceNeverMoveItAside) {
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        testing::TempFolder folder;
        const std::filesystem::path file = folder / KeyValueStore::kFileName;
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::array<pid_t, 2> children{};
        for (int copy = 0; copy < 2; ++copy) {
            children[copy] = ::fork();
            if (children[copy] == 0) {
                ::close(go[1]);
                char byte;
                (void)::read(go[0], &byte, 1);  // both start when the parent closes the pipe
                Log::setEcho(false);
                KeyValueStore copyStore;
                copyStore.open(file);
                copyStore.setInt("copy." + std::to_string(copy), 1);
                const bool reader = copyStore.saveProblem() == "another copy of the game is running";
                ::_exit(copyStore.isSaved() ? 0 : reader ? 1 : 2);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        int writers = 0;
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_LE(WEXITSTATUS(status), 1) << "a copy neither saved nor was told another copy runs";
            writers += WEXITSTATUS(status) == 0;
        }
        EXPECT_GE(writers, 1);
        EXPECT_FALSE(fileExists(file.string() + ".corrupt-1"));
        EXPECT_EQ(testing::queryInt(file, "SELECT quick_check = 'ok' FROM pragma_quick_check"), 1);
    }
}

}  // namespace
}  // namespace engine
