#pragma once
// Decoding downloaded image bytes (PNG and JPEG; other formats are refused) into RGBA8 pixels.
// Thread-safe: the net worker decodes off the main thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
    std::string error;               // empty on success
    bool ok() const { return error.empty(); }
};

// Larger images are refused before decoding: a small compressed file can claim a huge picture.
inline constexpr long long kMaxDecodedPixels = 4096LL * 4096LL;

DecodedImage decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace engine
