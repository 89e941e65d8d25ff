/*
 * Checks the folder listings, which return the regular files directly inside a folder, sorted by
 * name. A missing folder counts as empty and is no error, while a path that is not a folder is a
 * failure. Each test builds a small tree on disk and compares the listing with it.
 */
#include "engine/files/folder_listing.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/files/file_io.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

class FolderListingTest : public ::testing::Test {
  protected:
    testing::TempFolder temp;
    LogCapture log;
};

TEST_F(FolderListingTest, RegularFilesOnlySortedByName) {
    // Written out of order so that the sorting is put to the test.
    for (const char* name : {"b.sav", "a.sav", "c.txt"}) ASSERT_TRUE(writeFileText(temp / name, name).ok());
    // '-' sorts before '.', so this folder would come first if folders were listed.
    std::filesystem::create_directory(temp / "a-folder");

    EXPECT_EQ(listFileNames(temp.path()), (std::vector<std::string>{"a.sav", "b.sav", "c.txt"}));
    EXPECT_EQ(listFilePaths(temp.path()),
              (std::vector<std::filesystem::path>{temp / "a.sav", temp / "b.sav", temp / "c.txt"}));
}

TEST_F(FolderListingTest, MissingFolderIsEmptyWithoutError) {
    EXPECT_TRUE(listFileNames(temp / "absent").empty());
    EXPECT_TRUE(listFilePaths(temp / "absent").empty());
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(FolderListingTest, AFileInsteadOfAFolderIsEmptyAndLogged) {
    ASSERT_TRUE(writeFileText(temp / "plain", "x").ok());
    EXPECT_TRUE(listFileNames(temp / "plain").empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "files: could not list " + (temp / "plain").string()));
}

TEST_F(FolderListingTest, ListsWriteTimesOfTheFilesDirectlyInside) {
    ASSERT_TRUE(writeFileText(temp / "b.png", "b").ok());
    ASSERT_TRUE(writeFileText(temp / "a.png", "a").ok());
    std::filesystem::create_directories(temp / "sub");
    // Lies one level down and must not be listed, which is why two entries are expected below.
    ASSERT_TRUE(writeFileText(temp / "sub" / "c.png", "c").ok());
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 40);
    // Ages only a.png, so its entry has to carry the file's own time and not that of the recent
    // writes.
    ASSERT_TRUE(setFileWriteTime(temp / "a.png", old).ok());

    auto listed = listFilesWithWriteTimes(temp.path());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ((*listed)[0].path, temp / "a.png");
    EXPECT_EQ((*listed)[0].writeTime, old);
    EXPECT_EQ((*listed)[1].path, temp / "b.png");

    // Only the result's state differs here: a missing folder is a success, a regular file in its
    // place is not.
    EXPECT_TRUE(listFilesWithWriteTimes(temp / "absent").ok());
    EXPECT_FALSE(listFilesWithWriteTimes(temp / "a.png").ok());
}

}  // namespace
}  // namespace engine
