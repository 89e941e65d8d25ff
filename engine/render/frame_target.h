#pragma once
// The picture a frame is drawn into: an offscreen framebuffer of colour (RGBA8) and depth. Window and
// offscreen runs draw the same way into it; a window then copies it to the screen, a screenshot reads
// it back. Needs a current GL context.
#include <cstdint>
#include <vector>

#include "engine/render/gl_api.h"

namespace engine {

class FrameTarget {
  public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes it that size (pixels, each clamped to 1..8192) and binds it for drawing, viewport and all.
    void bind(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Its pixels as RGBA8, rows from the top (the order PNG files and Texture use).
    std::vector<std::uint8_t> readPixels() const;
    // Copies it onto the default framebuffer (a window's back buffer) of that size.
    void present(int windowWidth, int windowHeight) const;

  private:
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
