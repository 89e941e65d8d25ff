#include "engine/net/image_decode.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include "engine/files/file_io.h"

namespace engine {
namespace {

// PngSuite: files starting with "x" are corrupt on purpose; every other one must decode at the size its
// name gives ("s07..." is 7 x 7) or 32 x 32.
TEST(ImageDecode, PngSuiteValidFilesDecodeAndCorruptOnesAreRefused) {
    const std::filesystem::path suite = std::string(RIDEOUT_SHARED_TESTDATA) + "/png-suite";
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << suite;
    int valid = 0, corrupt = 0;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(name);
        auto bytes = readFileBytes(entry.path());
        ASSERT_TRUE(bytes.ok());
        const Result<DecodedImage> image = decodeImage(*bytes);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_FALSE(image.ok());
            EXPECT_FALSE(image.detail().empty());
            continue;
        }
        ++valid;
        ASSERT_TRUE(image.ok()) << image.detail();
        EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width * image->height * 4));
        if (name.rfind("cd", 0) == 0) continue;  // chunk-dimension cases: 8 or 32 a side
        const int side = name[0] == 's' ? std::stoi(name.substr(1, 2)) : 32;
        EXPECT_EQ(image->width, side);
        EXPECT_EQ(image->height, side);
    }
    EXPECT_GT(valid, 100);
    EXPECT_GT(corrupt, 5);
}

void appendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    out.insert(out.end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(ImageDecode, JpegDecodesAndOtherFormatsAreRefused) {
    const std::vector<std::uint8_t> rgb(24 * 16 * 3, 200);
    std::vector<std::uint8_t> jpeg, bmp;
    ASSERT_TRUE(stbi_write_jpg_to_func(appendBytes, &jpeg, 24, 16, 3, rgb.data(), 90));
    ASSERT_TRUE(stbi_write_bmp_to_func(appendBytes, &bmp, 24, 16, 3, rgb.data()));
    const Result<DecodedImage> decoded = decodeImage(jpeg);
    ASSERT_TRUE(decoded.ok()) << decoded.detail();
    EXPECT_EQ(decoded->width, 24);
    EXPECT_EQ(decoded->height, 16);
    EXPECT_EQ(decoded->rgba.size(), 24u * 16 * 4);

    // A whole BMP, and 30 bytes that pass for a 2 x 2 TGA: pictures to stb_image, not to the game.
    std::vector<std::uint8_t> tga(18 + 12, 0x40);
    const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    std::copy(header, header + 18, tga.begin());
    for (const auto& bytes : {bmp, tga}) {
        const Result<DecodedImage> refused = decodeImage(bytes);
        EXPECT_FALSE(refused.ok());
        EXPECT_NE(refused.detail().find("neither PNG nor JPEG"), std::string::npos) << refused.detail();
    }
}

TEST(ImageDecode, RefusesWhatIsNotAPictureOrClaimsAHugeOne) {
    EXPECT_FALSE(decodeImage({}).ok());
    const std::string text = "<html>404</html>";
    EXPECT_FALSE(decodeImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).ok());

    // A PNG header that claims 5000 x 5000 pixels: refused before any pixel is decoded.
    auto bytes = readFileBytes(std::string(RIDEOUT_SHARED_TESTDATA) + "/png-suite/basn0g08.png");
    ASSERT_TRUE(bytes.ok());
    std::vector<std::uint8_t> png = *bytes;
    const std::uint8_t huge[4] = {0x00, 0x00, 0x13, 0x88};
    std::copy(huge, huge + 4, png.begin() + 16);
    std::copy(huge, huge + 4, png.begin() + 20);
    const auto crc = static_cast<std::uint32_t>(crc32(0L, &png[12], 17));  // IHDR's type and data
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    const Result<DecodedImage> image = decodeImage(png);
    EXPECT_FALSE(image.ok());
    EXPECT_NE(image.detail().find("too large"), std::string::npos) << image.detail();

    // A caller's own limits: the same 32 x 32 picture passes at 32 and is refused at 31 a side.
    auto small = readFileBytes(std::string(RIDEOUT_SHARED_TESTDATA) + "/png-suite/basn0g08.png");
    ASSERT_TRUE(small.ok());
    EXPECT_TRUE(decodeImage(*small, ImageLimits{32, 32}).ok());
    for (const ImageLimits limits : {ImageLimits{31, 32}, ImageLimits{32, 31}, ImageLimits{32, 32, 1000}}) {
        const Result<DecodedImage> refused = decodeImage(*small, limits);
        EXPECT_NE(refused.detail().find("image too large: 32x32"), std::string::npos) << refused.detail();
    }
}

}  // namespace
}  // namespace engine
