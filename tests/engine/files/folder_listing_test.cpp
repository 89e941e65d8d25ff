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
    for (const char* name : {"b.sav", "a.sav", "c.txt"}) ASSERT_TRUE(writeFileText(temp / name, name).ok());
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

}  // namespace
}  // namespace engine
