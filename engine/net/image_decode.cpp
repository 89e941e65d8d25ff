#include "engine/net/image_decode.h"

#include <limits>

#include <stb_image.h>

#include "engine/render/texture.h"

namespace engine {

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
