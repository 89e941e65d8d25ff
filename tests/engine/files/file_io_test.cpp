/*
 * Tests the calls that read, write, remove and date whole files, working on real files in a
 * temporary folder. Tests check the returned Status or Result together with the captured log,
 * because which failures are logged is part of the behaviour. The rule behind the write tests is
 * that a write either replaces the target completely or leaves it as it was, with no temporary
 * beside it. Fork, resource limits and FIFOs are used to provoke failures, so the tests need a
 * POSIX system.
 */
#include "engine/files/file_io.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/files/folder_listing.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so the folder starts empty and no error lines
// carry over from the test before.
class FileIoTest : public ::testing::Test {
  protected:
    testing::TempFolder temp;
    LogCapture log;
};

TEST_F(FileIoTest, BytesRoundTripExactlyAndAShorterWriteReplacesTheWhole) {
    std::vector<std::uint8_t> every(256 * 3);  // every byte value, zeros and 0xff included
    // The 8-bit counter wraps from 255 to 0, so the 768 bytes run through all values three times.
    std::iota(every.begin(), every.end(), std::uint8_t{0});
    // The order matters: the same file shrinks from 768 bytes to 1 and then to 0, so a write that
    // did not cut off the old tail would be caught.
    const std::array<std::vector<std::uint8_t>, 3> contents{every, {42}, {}};
    const std::filesystem::path file = temp / "save.bin";
    for (const std::vector<std::uint8_t>& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(writeFileBytes(file, bytes).ok());
        Result<std::vector<std::uint8_t>> read = readFileBytes(file);
        ASSERT_TRUE(read.ok()) << read.detail();
        EXPECT_EQ(*read, bytes);
    }
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(FileIoTest, TextRoundTripsUnchangedIncludingLargeFiles) {
    // The length is given because the text holds a zero byte; without it the string would end
    // there, after 19 characters. The \r\n shows that line endings are not translated.
    std::string text = std::string("line one\r\nline two\n\0tail", 24);
    text.append(200 * 1024, 'x');  // more than one read chunk
    const std::filesystem::path file = temp / "notes.txt";
    ASSERT_TRUE(writeFileText(file, text).ok());
    Result<std::string> read = readFileText(file);
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(*read, text);
}

TEST_F(FileIoTest, AtomicWriteLeavesOnlyTheTarget) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(writeFileText(temp / "save.txt", std::to_string(i)).ok());
    // The listing would also show a temporary left by any of the three writes.
    EXPECT_EQ(listFileNames(temp.path()), std::vector<std::string>{"save.txt"});
}

// The disk fills up half way through a write (a file size limit, for a child process only): the old
// contents must survive whole and no temporary may be left behind.
TEST_F(FileIoTest, WriteThatFailsHalfWayKeepsTheOldFile) {
    const std::filesystem::path file = temp / "save.bin";
    ASSERT_TRUE(writeFileText(file, "old contents").ok());
    // The size limit belongs to the process, so setting it in a child keeps it away from the tests
    // that run later.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // get EFBIG from write() instead of being killed
        // Reads the current limits first, so that the hard limit is passed back unchanged and just
        // the soft one is lowered.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;  // bytes
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 1 MiB against a limit of 64 KiB, so the write breaks off part way. The child then leaves
        // through _exit, which runs no destructors: the temporary folder is still needed by the
        // parent.
        std::vector<std::uint8_t> big(1024 * 1024, 0xab);
        ::_exit(writeFileBytes(file, big).ok() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status)) << "child status " << status;
    // The child's code is turned round: 0 stands for a write that failed, as wanted, and 1 for one
    // that went through.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(readFileText(file).valueOr(""), "old contents");
    EXPECT_EQ(listFileNames(temp.path()), std::vector<std::string>{"save.bin"});
}

TEST_F(FileIoTest, FailedWriteLeavesNoTemporaryAndIsLogged) {
    // A folder where the file should go: the final rename fails after the data was written.
    std::filesystem::create_directory(temp / "taken");
    Status status = writeFileText(temp / "taken", "data");
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(log.contains(LogLevel::Error, "files: could not write " + (temp / "taken").string()));
    // The folder "taken" is still there, but the listing names files and not folders, so an empty
    // list means no temporary.
    EXPECT_TRUE(listFileNames(temp.path()).empty());
    EXPECT_TRUE(std::filesystem::is_directory(temp / "taken"));

    // Clears the first failure's line, which would otherwise satisfy the check below by itself.
    log.clear();
    EXPECT_FALSE(writeFileText(temp / "no-such-folder" / "save.txt", "data").ok());
    EXPECT_TRUE(log.contains(LogLevel::Error, "files: could not write"));
}

// Only a regular file is replaced: a FIFO, a device, a folder or a symbolic link at the target stays
// what it is, and the error names it.
TEST_F(FileIoTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(temp / "folder");
    ASSERT_TRUE(writeFileText(temp / "real", "kept").ok());
    std::filesystem::create_symlink(temp / "real", temp / "link");
    struct Row {
        std::filesystem::path target;
        const char* kind;
        std::filesystem::file_type type;  // still this afterwards
    };
    // On POSIX a rename puts the new file in place of a FIFO or a link without complaint, so these
    // kinds have to be recognised before that step.
    const std::array<Row, 4> rows{{
        {temp / "fifo", "a FIFO", std::filesystem::file_type::fifo},
        {temp / "folder", "a folder", std::filesystem::file_type::directory},
        {temp / "link", "a symbolic link", std::filesystem::file_type::symlink},
        {"/dev/null", "a device", std::filesystem::file_type::character},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.string());
        const Status written = writeFileText(row.target, "picture");
        EXPECT_FALSE(written.ok());
        EXPECT_EQ(written.detail(),
                  row.target.string() + " exists and is " + row.kind + ", not a regular file");
        // symlink_status looks at the link itself. Plain status would follow it and report the
        // regular file behind it.
        EXPECT_EQ(std::filesystem::symlink_status(row.target).type(), row.type);
    }
    // The text must not have been written through the link into its target either.
    EXPECT_EQ(readFileText(temp / "real").valueOr(""), "kept");
    // Counts entries of any kind: the FIFO, the folder, the real file and the link make 4. The
    // device lies outside this folder.
    const auto entries = std::distance(std::filesystem::directory_iterator(temp.path()), {});
    EXPECT_EQ(entries, 4) << "no temporary left behind";
}

TEST_F(FileIoTest, ReadingAMissingFileFailsQuietlyOtherFailuresAreLogged) {
    Result<std::string> missing = readFileText(temp / "absent.txt");
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.detail().empty());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);

    // A folder exists but cannot be read as a file, so unlike the missing file this failure is
    // logged.
    Result<std::vector<std::uint8_t>> folder = readFileBytes(temp.path());
    EXPECT_FALSE(folder.ok());
    EXPECT_TRUE(log.contains(LogLevel::Error, "files: could not read " + temp.path().string()));
}

TEST_F(FileIoTest, ExistsAndRemove) {
    const std::filesystem::path file = temp / "a.txt";
    EXPECT_FALSE(fileExists(file));
    ASSERT_TRUE(writeFileText(file, "a").ok());
    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(removeFile(file));
    EXPECT_FALSE(fileExists(file));
    EXPECT_FALSE(removeFile(file));  // already gone: no error
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(FileIoTest, WriteTimeSetThenRead) {
    const std::filesystem::path file = temp / "a.txt";
    ASSERT_TRUE(writeFileText(file, "a").ok());
    // Whole seconds, days in the past: representable on every file system and unlike the write just made.
    const auto when = std::chrono::time_point_cast<std::chrono::seconds>(
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(72));
    ASSERT_TRUE(setFileWriteTime(file, when).ok());
    Result<std::filesystem::file_time_type> read = fileWriteTime(file);
    ASSERT_TRUE(read.ok()) << read.detail();
    // Exact equality is fair because the time was cut to whole seconds.
    EXPECT_EQ(*read, when);

    // One hour later than the first time, so a call that did nothing would fail the next check.
    EXPECT_NO_THROW(setFileWriteTimeOrThrow(file, when + std::chrono::hours(1)));
    EXPECT_EQ(*fileWriteTime(file), when + std::chrono::hours(1));
}

TEST_F(FileIoTest, WriteTimeOfAMissingFileFails) {
    const std::filesystem::path file = temp / "absent.txt";
    const auto when = std::filesystem::file_time_type::clock::now();
    EXPECT_FALSE(fileWriteTime(file).ok());

    Status status = setFileWriteTime(file, when);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(log.contains(LogLevel::Error, "files: could not set the write time of " + file.string()));

    try {
        setFileWriteTimeOrThrow(file, when);
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "expected std::filesystem::filesystem_error";
    } catch (const std::filesystem::filesystem_error& error) {
        EXPECT_EQ(error.path1(), file);
        // Comparing with std::errc keeps the check on the meaning of the error and not on a
        // platform's number.
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    EXPECT_FALSE(fileExists(file));  // setting the time must not create the file
}

}  // namespace
}  // namespace engine
