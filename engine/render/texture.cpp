/*
 * Holds an image as one flat array of RGBA bytes and checks what goes into it. The factories
 * answer a bad size or byte count with a blank texture, never null, while the writers leave the
 * pixels as they were. Colours are turned into bytes in one place, and a write that takes effect
 * moves the version on, which tells an uploader to send the pixels again.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace engine {
namespace {

std::uint8_t toByte(float channel) {
    if (!(channel > 0)) return 0;  // also NaN
    // Rounds to nearest, so 0.5 becomes 127.5 and is stored as 128; the min keeps anything above 1
    // at 255.
    return static_cast<std::uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

bool validSide(int side) {
    return side >= 1 && side <= Texture::kMaxSide;
}

}  // namespace

// The sides must have been checked by the caller: a negative one would turn into a huge size here.
Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

std::shared_ptr<Texture> Texture::create(int width, int height, Color fill) {
    if (!validSide(width) || !validSide(height)) {
        Log::error("render: texture size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is outside 1.." + std::to_string(kMaxSide) + "; using the blank texture instead");
        return blank();
    }
    std::shared_ptr<Texture> texture(new Texture(width, height));
    texture->fill(fill);
    return texture;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // The sides are tested first, so the product is only taken for sane values: at most 16384 x
    // 16384 x 4, which is 2^30.
    const bool sized =
        validSide(width) && validSide(height) && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    if (!sized) {
        Log::error("render: image of " + std::to_string(width) + "x" + std::to_string(height) +
                   " came with " + std::to_string(rgba.size()) +
                   " bytes, not width*height*4; using the blank texture instead");
        return blank();
    }
    std::shared_ptr<Texture> texture(new Texture(width, height));
    // Takes over the caller's buffer without touching the version, so such a texture starts at 0
    // where a filled one starts at 1.
    texture->pixels_ = std::move(rgba);
    return texture;
}

std::array<std::uint8_t, 4> Texture::bytesOf(Color color) {
    return {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
}

void Texture::setPixels(const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() != pixels_.size()) {
        Log::error("render: " + std::to_string(rgba.size()) + " bytes for the " + std::to_string(width_) +
                   "x" + std::to_string(height_) + " texture '" + name_ +
                   "', not width*height*4; left as it was");
        return;
    }
    std::copy(rgba.begin(), rgba.end(), pixels_.begin());
    ++version_;
}

// Built directly rather than through create(), which itself falls back to this.
std::shared_ptr<Texture> Texture::blank() {
    std::shared_ptr<Texture> texture(new Texture(kBlankSide, kBlankSide));
    texture->fill(Color{1, 1, 1, 1});
    texture->name_ = "blank";
    return texture;
}

Color Texture::pixel(int x, int y) const {
    if (!RIDEOUT_CHECK(inside(x, y), "texture pixel outside the image; reads as transparent black")) {
        return Color{0, 0, 0, 0};
    }
    // Four bytes a pixel, row after row: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color color) {
    if (!RIDEOUT_CHECK(inside(x, y), "texture pixel outside the image; not written")) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const std::array<std::uint8_t, 4> rgba = bytesOf(color);
    std::copy(rgba.begin(), rgba.end(), p);
    ++version_;
}

void Texture::fill(Color color) {
    const std::array<std::uint8_t, 4> rgba = bytesOf(color);
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
    ++version_;
}

}  // namespace engine
