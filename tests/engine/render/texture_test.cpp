/*
 * Pins down how a texture keeps its picture: four 8-bit channels per pixel, rows one after another
 * from the top, floats rounded to bytes on the way in and divided by 255 on the way out. The cases
 * write through setPixel or hand over raw bytes, then read back through pixel and pixels, which
 * checks layout and conversion together. A request that cannot be met still yields a usable
 * picture, the blank one, along with an error in the log.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

TEST(TextureImage, CreatedFilledAndPixelsRoundTo8Bits) {
    auto texture = Texture::create(3, 2, Color{0, 0, 1, 1});
    ASSERT_EQ(texture->width(), 3);
    ASSERT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixel(2, 1), (Color{0, 0, 1, 1}));

    struct Row {
        float in;
        std::uint8_t stored;
    };
    const std::array<Row, 6> rows{{{0, 0}, {1, 255}, {0.5f, 128}, {0.2f, 51}, {-1, 0}, {2, 255}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        texture->setPixel(1, 1, Color{row.in, 0, 0, 1});
        // Row 1, column 1 of a picture 3 wide is pixel 4, so its red byte sits at index 16. An
        // input of 0.5 gives 127.5 and is stored as 128; -1 and 2 are clamped to 0 and 255.
        EXPECT_EQ(texture->pixels()[(1 * 3 + 1) * 4], row.stored);
        EXPECT_NEAR(texture->pixel(1, 1).r, row.stored / 255.0f, 1e-6f);
        EXPECT_EQ(texture->pixel(0, 1), (Color{0, 0, 1, 1})) << "the neighbour is untouched";
    }
}

TEST(TextureImage, DecodedBytesAreRowsFromTheTop) {
    // 2x2: red, green / blue, clear.
    std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    auto texture = Texture::fromPixels(2, 2, rgba);
    EXPECT_EQ(texture->pixel(1, 0), (Color{0, 1, 0, 1}));
    EXPECT_EQ(texture->pixel(0, 1), (Color{0, 0, 1, 1}));
    EXPECT_EQ(texture->pixel(1, 1), (Color{0, 0, 0, 0}));
}

TEST(TextureImage, BlankIsEightByEightOpaqueWhite) {
    auto blank = Texture::blank();
    ASSERT_EQ(blank->width(), 8);
    ASSERT_EQ(blank->height(), 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(blank->pixel(x, y), (Color{1, 1, 1, 1})) << x << "," << y;
    }
    blank->setPixel(0, 0, Color{0, 0, 0, 1});
    EXPECT_EQ(Texture::blank()->pixel(0, 0), (Color{1, 1, 1, 1})) << "each call gives a fresh one";
}

TEST(TextureImage, BadSizesAreLoggedAndGiveTheBlankTexture) {
    struct Row {
        const char* label;
        std::shared_ptr<Texture> (*make)();
    };
    const std::array<Row, 4> rows{{
        {"zero width", [] { return Texture::create(0, 4); }},
        {"larger than the limit", [] { return Texture::create(Texture::kMaxSide + 1, 1); }},
        {"too few bytes", [] { return Texture::fromPixels(2, 2, std::vector<std::uint8_t>(15)); }},
        {"negative height", [] { return Texture::fromPixels(2, -2, std::vector<std::uint8_t>(16)); }},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Made anew for each row, so an error from the row before cannot satisfy this one's
        // checks.
        LogCapture log;
        auto texture = row.make();
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->width(), Texture::kBlankSide);
        EXPECT_EQ(texture->pixel(3, 3), (Color{1, 1, 1, 1}));
        EXPECT_TRUE(log.contains(LogLevel::Error, "render:"));
        EXPECT_TRUE(log.contains(LogLevel::Error, "blank texture"));
    }
}

}  // namespace
}  // namespace engine
