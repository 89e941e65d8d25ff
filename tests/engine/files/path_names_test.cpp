/*
 * Checks how a path's last component is split into stem and extension, purely from the text. The
 * split is at the last dot, except that a dot opening the name belongs to the stem.
 */
#include "engine/files/path_names.h"

#include <array>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PathNames, NameStemAndExtension) {
    struct Row {
        const char* path;
        const char* name;
        const char* stem;
        const char* extension;
    };
    const std::array<Row, 9> rows{{
        {"saves/run.tar.gz", "run.tar.gz", "run.tar", ".gz"},
        {"/abs/Track.JSON", "Track.JSON", "Track", ".JSON"},
        {"plain", "plain", "plain", ""},
        {"saves/.hidden", ".hidden", ".hidden", ""},
        {"saves/.hidden.txt", ".hidden.txt", ".hidden", ".txt"},
        {"trailing.", "trailing.", "trailing", "."},
        {"folder.d/file", "file", "file", ""},
        {"saves/", "", "", ""},
        {"", "", "", ""},
    }};
    for (const Row& row : rows) {
        // In each row stem and extension joined give the name again, even for "trailing.", whose
        // extension is a lone dot.
        SCOPED_TRACE(row.path);
        EXPECT_EQ(fileNameOf(row.path), row.name);
        EXPECT_EQ(fileStemOf(row.path), row.stem);
        EXPECT_EQ(extensionOf(row.path), row.extension);
    }
}

}  // namespace
}  // namespace engine
