#include "engine/core/random_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
namespace {

// A generator that replays the given outputs, to reach the edges and the rejection path on purpose.
template <class Word>
struct ScriptedBits {
    using result_type = Word;
    static constexpr Word min() { return 0; }
    static constexpr Word max() { return ~Word{0}; }
    std::vector<Word> outputs;
    std::size_t next = 0;
    Word operator()() { return outputs.at(next++); }
};

// The numbers a seed gives are the same on every standard library: pinned against an independent
// implementation of the generator and of these draws (arbitrary-precision arithmetic, not C++).
TEST(RandomDraw, SameNumbersForASeedEverywhere) {
    std::mt19937 bits32(5489);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(drawInt(bits32, 0, 10));
    EXPECT_EQ(ints, (std::vector<int>{8, 1, 9, 8, 1, 9, 9, 2}));

    bits32.seed(5489);
    EXPECT_EQ(drawInt(bits32, INT_MIN, INT_MAX), 1351727963);
    EXPECT_EQ(drawInt(bits32, INT_MIN, INT_MAX), -1565614347);

    bits32.seed(5489);
    EXPECT_EQ(drawReal(bits32, -1.0f, 1.0f), 0.629447340965271f);
    EXPECT_EQ(drawReal(bits32, -1.0f, 1.0f), -0.7290459871292114f);

    std::mt19937_64 bits64(42);
    ints.clear();
    for (int i = 0; i < 8; ++i) ints.push_back(drawInt(bits64, 10, 19));
    EXPECT_EQ(ints, (std::vector<int>{16, 15, 16, 11, 18, 10, 15, 13}));
    bits64.seed(42);
    EXPECT_EQ(drawReal(bits64, 0.72f, 0.94f), 0.8861342072486877f);
    EXPECT_EQ(drawReal(bits64, 0.72f, 0.94f), 0.860586941242218f);
}

TEST(RandomDraw, RangesAndTheirEnds) {
    struct Row {
        const char* what;
        std::vector<std::uint32_t> outputs;
        int min, maxExclusive, want;
    };
    const std::array<Row, 6> rows{{
        {"lowest bits give the lower end", {0u}, 3, 7, 3},
        {"highest bits give the last value, never maxExclusive", {0xffffffffu}, 3, 7, 6},
        {"empty range gives its lower end without a draw", {}, 5, 5, 5},
        {"reversed range gives its lower end", {}, 9, 2, 9},
        {"whole int range, top", {0xffffffffu}, INT_MIN, INT_MAX, INT_MAX - 1},
        // 2^32 mod 3 = 1: the one output whose product's low word is below it (0) would bias; skipped.
        {"biased draw rejected, the next one used", {0u, 0xffffffffu}, 0, 3, 2},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedBits<std::uint32_t> bits{row.outputs};
        EXPECT_EQ(drawInt(bits, row.min, row.maxExclusive), row.want);
        EXPECT_EQ(bits.next, row.outputs.size()) << "every scripted draw used, no more";
    }

    ScriptedBits<std::uint32_t> ends{{0u, 0xffffffffu, 0u, 0xffffffffu}};
    EXPECT_EQ(drawReal(ends, -2.5f, 4.0f), -2.5f) << "floats: both ends reachable";
    EXPECT_EQ(drawReal(ends, -2.5f, 4.0f), 4.0f);
    EXPECT_EQ(drawReal(ends, 4.0f, -2.5f), 4.0f) << "ends given the other way round";
    EXPECT_EQ(drawReal(ends, 4.0f, -2.5f), -2.5f);

    // A 64-bit generator gives its high half: the low half of this output would read as 0.
    ScriptedBits<std::uint64_t> wide{{0xffffffff00000000ull}};
    EXPECT_EQ(drawInt(wide, 0, 4), 3);
}

TEST(RandomDraw, EvenOverASmallRange) {
    std::mt19937 bits(7);
    std::array<int, 6> counts{};
    constexpr int kDraws = 60000;
    for (int i = 0; i < kDraws; ++i) ++counts.at(static_cast<std::size_t>(drawInt(bits, 0, 6)));
    // Chi-square with 5 degrees of freedom: above 20.5 happens by chance once in a thousand seeds.
    double chiSquare = 0;
    for (int c : counts) chiSquare += (c - kDraws / 6.0) * (c - kDraws / 6.0) / (kDraws / 6.0);
    EXPECT_LT(chiSquare, 20.5);
}

TEST(HandleIdHash, EveryHalfOfTheIdCounts) {
    const std::hash<HandleId> hash;
    EXPECT_NE(hash({1, 2}), hash({1, 3})) << "generation";
    EXPECT_NE(hash({1, 2}), hash({4, 2})) << "index";
    EXPECT_NE(hash({0, 1}), hash({1, 0})) << "the halves are not simply swapped in";
}

}  // namespace
}  // namespace engine
