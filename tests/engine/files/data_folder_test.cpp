/*
 * Checks how the data folder is chosen and when it is made on disk. The default is worked out from
 * two environment values handed in as arguments, while a folder set by hand replaces it for the
 * whole process until an empty path is set. Setting only records the path; ensureCreated does the
 * disk work and reports failure both in its result and in the log.
 */
#include "engine/files/data_folder.h"

#include <array>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/files/file_io.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

TEST(DataFolderDefault, FollowsXdgThenHome) {
    struct Row {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins; if it is unset, empty or relative, HOME with .local/share is
    // used; with neither, the result is a relative folder.
    const std::array<Row, 6> rows{{
        {"/srv/data", "/home/ann", "/srv/data/rideout"},
        {nullptr, "/home/ann", "/home/ann/.local/share/rideout"},
        {"", "/home/ann", "/home/ann/.local/share/rideout"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/rideout"},  // XDG ignores relative paths
        {"/srv/data", nullptr, "/srv/data/rideout"},
        {nullptr, "", "rideout"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (row.xdgDataHome ? row.xdgDataHome : "(unset)") +
                     " HOME=" + (row.home ? row.home : "(unset)"));
        EXPECT_EQ(DataFolder::defaultFor(row.xdgDataHome, row.home), std::filesystem::path(row.expected));
    }
}

class DataFolderTest : public ::testing::Test {
  protected:
    // The folder setting is static and would otherwise leak into later tests. This runs before the
    // members are destroyed, so the setting is gone before the temporary folder is.
    void TearDown() override { DataFolder::set({}); }

    testing::TempFolder temp;
    LogCapture log;
};

TEST_F(DataFolderTest, SetFolderIsCreatedWithParentsOnFirstUse) {
    const std::filesystem::path folder = temp / "nested" / "data";
    DataFolder::set(folder);
    EXPECT_EQ(DataFolder::path(), folder);
    EXPECT_FALSE(fileExists(folder));

    Result<std::filesystem::path> created = DataFolder::ensureCreated();
    ASSERT_TRUE(created.ok()) << created.detail();
    EXPECT_EQ(*created, folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(DataFolder::ensureCreated().ok());  // already there is fine
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsALoggedFailure) {
    ASSERT_TRUE(writeFileText(temp / "plain-file", "x").ok());
    // Two ways to fail: the wanted folder is itself a regular file, or its parent is one.
    const std::array<std::filesystem::path, 2> impossible{temp / "plain-file", temp / "plain-file" / "data"};
    for (const std::filesystem::path& folder : impossible) {
        SCOPED_TRACE(folder.string());
        // The first row's path is a prefix of the second's, so each row starts with an empty log
        // and is judged by its own line.
        log.clear();
        DataFolder::set(folder);
        Result<std::filesystem::path> created = DataFolder::ensureCreated();
        EXPECT_FALSE(created.ok());
        EXPECT_FALSE(created.detail().empty());
        EXPECT_TRUE(log.contains(LogLevel::Error, "files: cannot create the data folder " + folder.string()));
    }
}

TEST_F(DataFolderTest, EmptyPathRestoresTheDefault) {
    DataFolder::set(temp.path());
    DataFolder::set({});
    EXPECT_EQ(DataFolder::path(), DataFolder::defaultPath());
}

}  // namespace
}  // namespace engine
