#include "engine/net/image_decode.h"

#include <algorithm>
#include <limits>

#include <stb_image.h>
#include <zlib.h>

#include "engine/render/texture.h"

namespace engine {
namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// PNG and JPEG only, told by their first bytes. stb_image reads more formats, some of them from a few
// loose header bytes (TGA) and with decoders it does not vouch for on outside input.
bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    return (bytes.size() >= 8 && std::equal(kPng, kPng + 8, bytes.begin())) ||
           (bytes.size() >= 3 && std::equal(kJpeg, kJpeg + 3, bytes.begin()));
}

// stb_image skips the checksums of PNG chunks, so a damaged download or cache file would draw as noise.
// "" when every chunk up to IEND is whole and its CRC matches (or the bytes are not a PNG at all).
std::string pngChunkProblem(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        if (length > bytes.size() - at - 12) return "corrupt image: a PNG chunk runs past the end";
        const std::uint8_t* type = &bytes[at + 4];
        const auto crc = static_cast<std::uint32_t>(crc32(0L, type, length + 4));
        if (crc != bigEndian32(type + 4 + length)) return "corrupt image: a PNG chunk fails its checksum";
        if (std::equal(type, type + 4, "IEND")) return {};
        at += 12 + length;
    }
    return "corrupt image: the PNG ends before its last chunk";
}

}  // namespace

DecodedImage decodeImage(std::span<const std::uint8_t> bytes) {
    DecodedImage image;
    if (bytes.empty()) {
        image.error = "not an image: the body is empty";
        return image;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        image.error = "not an image: too many bytes";
        return image;
    }
    if (!isPngOrJpeg(bytes)) {
        image.error = "not an image: neither PNG nor JPEG";
        return image;
    }
    if (std::string problem = pngChunkProblem(bytes); !problem.empty()) {
        image.error = std::move(problem);
        return image;
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        image.error = std::string("not an image: ") + stbi_failure_reason();
        return image;
    }
    if (width <= 0 || height <= 0 || width > Texture::kMaxSide || height > Texture::kMaxSide ||
        static_cast<long long>(width) * height > kMaxDecodedPixels) {
        image.error = "image too large: " + std::to_string(width) + "x" + std::to_string(height);
        return image;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!pixels) {
        image.error = std::string("corrupt image: ") + stbi_failure_reason();
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
