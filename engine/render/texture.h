#pragma once
// A CPU-side image: width x height pixels of RGBA, 8 bits a channel, rows from the top. Shared between
// materials through std::shared_ptr; a window backend uploads it and re-uploads when version() moves.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace engine {

class Texture {
  public:
    static constexpr int kMaxSide = 16384;  // pixels; larger images are refused as bad data
    static constexpr int kBlankSide = 8;    // pixels; the side of the blank texture

    // A texture of that size filled with one colour (opaque white by default). A side outside
    // 1..kMaxSide is logged and gives the blank texture.
    static std::shared_ptr<Texture> create(int width, int height, Color fill = {});
    // Decoded image bytes (RGBA8, width * height * 4 of them). Any other byte count is logged and
    // gives the blank texture, so a broken download still draws.
    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // The stand-in for an image that failed to arrive: 8x8 opaque white, so the material colour shows
    // unchanged. A fresh texture each call; callers may paint on it.
    static std::shared_ptr<Texture> blank();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Pixel (x, y) as a colour, 0..1 per channel; (0, 0) is top left. Outside the image: transparent
    // black (and an assert in debug).
    Color pixel(int x, int y) const;
    // Writes pixel (x, y), rounding each channel (clamped 0..1) to 8 bits; outside the image it asserts
    // in debug and does nothing.
    void setPixel(int x, int y, Color color);
    // Every pixel to one colour.
    void fill(Color color);
    // A colour as setPixel stores it: each channel clamped to 0..1 and rounded to 8 bits, RGBA.
    static std::array<std::uint8_t, 4> bytesOf(Color color);
    // Every pixel at once from RGBA8 bytes, row after row from the top, as one change. Any other byte
    // count than width * height * 4 is logged and changes nothing.
    void setPixels(const std::vector<std::uint8_t>& rgba);

    // RGBA8 bytes, row after row from the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Bumps on every change to the pixels.
    std::uint64_t version() const { return version_; }

  private:
    Texture(int width, int height);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int width_;
    int height_;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
