/*
 * Compares formatted text with exact expected strings, then gives the parsers good input and
 * strings they must refuse. A refusal comes back as an empty result that tests false.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/app/number_format.h"

namespace engine {
namespace {

TEST(NumberFormat, ShortestAndFixed) {
    struct Row {
        std::string got, want;
    };
    // Zero loses its sign, also when rounding makes it: -0.0f gives "0", and -0.001 at two places
    // gives "0.00", not "-0.00".
    const std::array<Row, 10> rows = {{
        {formatShortest(1.0f), "1"},
        {formatShortest(0.0f), "0"},
        {formatShortest(-0.0f), "0"},
        {formatShortest(0.3f), "0.3"},
        {formatShortest(0.75), "0.75"},
        {formatShortest(1e-7), "1e-07"},
        {formatFixed(0.33333, 4), "0.3333"},
        {formatFixed(1, 4), "1.0000"},
        {formatFixed(-0.001, 2), "0.00"},
        {formatFixed(-12.345, 2), "-12.35"},
    }};
    for (const Row& row : rows) EXPECT_EQ(row.got, row.want);
}

TEST(NumberFormat, ParsingRefusesAnythingButNumbers) {
    EXPECT_EQ(parseNumber("2.5"), 2.5);
    EXPECT_EQ(parseNumber("-3"), -3);
    // strtod would take "nan", "inf", "1e5" and " 1"; this parser is stricter.
    for (const char* bad : {"", "abc", "1x", "nan", "inf", "1e5", " 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseNumber(bad));
    }
    EXPECT_EQ(parseInteger("42"), 42);
    // Twenty nines exceed 64 bits, so overflow is refused, not wrapped.
    for (const char* bad : {"", "4.2", "99999999999999999999", "-", "12a"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseInteger(bad));
    }
}

}  // namespace
}  // namespace engine
