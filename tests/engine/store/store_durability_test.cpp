// Durability: whatever setInt returned from is on disk, even if the process dies at once after.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/store/store_test_support.h"

namespace engine {
namespace {

using testing::StoreTest;

class StoreDurabilityTest : public StoreTest {
  protected:
    static constexpr int kKeys = 300;

    static std::string keyFor(int i) { return "lap." + std::to_string(i); }

    // Runs body in a child process and returns its wait status.
    template <class Body>
    static int inChild(Body body) {
        pid_t child = ::fork();
        if (child == 0) {
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }
};

TEST_F(StoreDurabilityTest, KilledWriterLosesNothing) {
    int status = inChild([&] {
        KeyValueStore writer;
        writer.open(path);
        for (int i = 0; i < kKeys; ++i) writer.setInt(keyFor(i), i * 7 - 1000);
        writer.setInt(keyFor(0), 424242);  // a changed value, not only new rows
        ::kill(::getpid(), SIGKILL);       // no close, no destructors, no checkpoint
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The commits are still only in the journal: the child really did not close the file.
    ASSERT_TRUE(std::filesystem::exists(withSuffix("-wal")));
    EXPECT_GT(std::filesystem::file_size(withSuffix("-wal")), 0u);

    store.open(path);
    ASSERT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt(keyFor(0), 0), 424242);
    for (int i = 1; i < kKeys; ++i) {
        SCOPED_TRACE(keyFor(i));
        ASSERT_EQ(store.getInt(keyFor(i), 1), i * 7 - 1000);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// A full disk, made real for the child alone with a file size limit. Every setInt must still read back
// for the rest of the run, with one error line however many writes fail.
TEST_F(StoreDurabilityTest, FullDiskKeepsValuesInMemoryWithOneErrorLine) {
    enum Exit { kPassed = 0, kNoError = 10, kTooManyErrors, kWrongMessage, kValueLost, kNotPersistent };
    int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // get EFBIG from write() instead of being killed
        KeyValueStore writer;
        writer.open(path);
        if (!writer.isPersistent()) ::_exit(kNotPersistent);
        LogCapture childLog;
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;  // bytes; the journal outgrows this after a dozen commits
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < kKeys; ++i) writer.setInt(keyFor(i), i);
        for (int i = 0; i < kKeys; ++i) {
            if (writer.getInt(keyFor(i), -1) != i) ::_exit(kValueLost);
        }
        if (childLog.count(LogLevel::Error) == 0) ::_exit(kNoError);
        if (childLog.count(LogLevel::Error) > 1) ::_exit(kTooManyErrors);
        if (!childLog.contains(LogLevel::Error, "store: could not save")) ::_exit(kWrongMessage);
        ::_exit(kPassed);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    EXPECT_EQ(WEXITSTATUS(status), kPassed);

    // What was written before the disk filled is on disk; what failed lived only in the child's memory.
    store.open(path);
    EXPECT_EQ(store.getInt(keyFor(0), -1), 0);
    EXPECT_FALSE(store.hasKey(keyFor(kKeys - 1)));
}

}  // namespace
}  // namespace engine
