#pragma once
// Decoding downloaded image bytes (PNG and JPEG; other formats are refused) into RGBA8 pixels.
// Thread-safe: the net worker decodes off the main thread.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/result.h"

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// Larger images are refused before decoding: a small compressed file can claim a huge picture.
inline constexpr long long kMaxDecodedPixels = 4096LL * 4096LL;

// The largest picture a caller takes; the size comes from the header, so a refusal costs no decoding.
struct ImageLimits {
    int maxWidth = 16384;                     // pixels, 1..16384
    int maxHeight = 16384;                    // pixels, 1..16384
    long long maxPixels = kMaxDecodedPixels;  // width * height
};

// The pixels, or a failure whose detail starts "not an image", "corrupt image" or "image too large".
Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

}  // namespace engine
