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

Result<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    if (bytes.empty()) return Status::failure("not an image: the body is empty");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return Status::failure("not an image: too many bytes");
    }
    if (!isPngOrJpeg(bytes)) return Status::failure("not an image: neither PNG nor JPEG");
    if (std::string problem = pngChunkProblem(bytes); !problem.empty()) {
        return Status::failure(std::move(problem));
    }
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        return Status::failure(std::string("not an image: ") + stbi_failure_reason());
    }
    const int maxWidth = std::min(limits.maxWidth, Texture::kMaxSide);
    const int maxHeight = std::min(limits.maxHeight, Texture::kMaxSide);
    if (width <= 0 || height <= 0 || width > maxWidth || height > maxHeight ||
        static_cast<long long>(width) * height > limits.maxPixels) {
        return Status::failure("image too large: " + std::to_string(width) + "x" + std::to_string(height) +
                               " (at most " + std::to_string(maxWidth) + "x" + std::to_string(maxHeight) +
                               ")");
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!pixels) return Status::failure(std::string("corrupt image: ") + stbi_failure_reason());
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return Result<DecodedImage>::success(std::move(image));
}

}  // namespace engine
