#include "engine/net/image_decode.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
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
        const DecodedImage image = decodeImage(*bytes.value);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_FALSE(image.ok());
            EXPECT_TRUE(image.rgba.empty());
            continue;
        }
        ++valid;
        ASSERT_TRUE(image.ok()) << image.error;
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        if (name.rfind("cd", 0) == 0) continue;  // chunk-dimension cases: 8 or 32 a side
        const int side = name[0] == 's' ? std::stoi(name.substr(1, 2)) : 32;
        EXPECT_EQ(image.width, side);
        EXPECT_EQ(image.height, side);
    }
    EXPECT_GT(valid, 100);
    EXPECT_GT(corrupt, 5);
}

TEST(ImageDecode, RefusesWhatIsNotAPictureOrClaimsAHugeOne) {
    EXPECT_FALSE(decodeImage({}).ok());
    const std::string text = "<html>404</html>";
    EXPECT_FALSE(decodeImage({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).ok());

    // A PNG header that claims 5000 x 5000 pixels: refused before any pixel is decoded.
    auto bytes = readFileBytes(std::string(RIDEOUT_SHARED_TESTDATA) + "/png-suite/basn0g08.png");
    ASSERT_TRUE(bytes.ok());
    std::vector<std::uint8_t> png = *bytes.value;
    const std::uint8_t huge[4] = {0x00, 0x00, 0x13, 0x88};
    std::copy(huge, huge + 4, png.begin() + 16);
    std::copy(huge, huge + 4, png.begin() + 20);
    const auto crc = static_cast<std::uint32_t>(crc32(0L, &png[12], 17));  // IHDR's type and data
    for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    const DecodedImage image = decodeImage(png);
    EXPECT_FALSE(image.ok());
    EXPECT_NE(image.error.find("too large"), std::string::npos) << image.error;
}

}  // namespace
}  // namespace engine
