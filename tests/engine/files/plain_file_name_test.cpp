/*
 * Checks that text from outside is turned into a single file name that cannot lead out of a
 * folder, and that long names are shortened from the front.
 */
#include "engine/files/plain_file_name.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PlainFileName, OutsideTextBecomesOneNameInsideTheFolder) {
    struct Row {
        std::string in;
        std::string out;
    };
    // Replacement goes character by character: "../../" becomes six underscores, while a single
    // dot inside a name stays.
    const std::array<Row, 8> rows{{
        {"racer_42.png", "racer_42.png"},
        {"../../etc/passwd", "______etc_passwd"},
        {"..\\..\\boot.ini", "______boot.ini"},
        {"a/b/c.png", "a_b_c.png"},
        {std::string("tab\there\nnul") + '\0' + "x", "tab_here_nul_x"},
        {"C:evil", "C_evil"},
        {"", "_"},
        {".", "_"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(plainFileName(row.in), row.out);
    }
}

TEST(PlainFileName, LongNamesKeepTheirEndAndWholeCharacters) {
    // 300 + 2 + 198 + 4 = 504 bytes, with a two-byte UTF-8 character in the middle.
    const std::string name = std::string(300, 'a') + "\xC3\xA9" + std::string(198, 'b') + ".png";
    const std::string plain = plainFileName(name);
    EXPECT_LE(plain.size(), kMaxPlainFileName);
    EXPECT_EQ(plain.substr(plain.size() - 4), ".png");
    // UTF-8 continuation bytes have the top bits 10, so this fails if the cut fell inside a
    // character.
    EXPECT_NE(static_cast<unsigned char>(plain[0]) & 0xC0, 0x80);
}

}  // namespace
}  // namespace engine
