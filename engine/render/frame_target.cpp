/*
 * Drawing goes into a framebuffer object that is created on the first bind(), with colour and
 * depth storage reallocated only when the size changes. bind() has to come first, since it also
 * sets the size that readPixels() and present() use for their copies. present() ends with the
 * default framebuffer bound, so drawing into the target again takes another bind().
 */
#include "engine/render/frame_target.h"

#include <algorithm>
#include <cstring>

namespace engine {

FrameTarget::~FrameTarget() {
    // GL ignores the name 0, so a target that was never bound deletes nothing here.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

void FrameTarget::bind(int width, int height) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The stored size starts at 0 x 0 and the clamp gives at least 1 x 1, so the first call always
    // allocates. A request for 0 x 9000 becomes 1 x 8192, and repeating it keeps the storage.
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glViewport(0, 0, width_, height_);
}

std::vector<std::uint8_t> FrameTarget::readPixels() const {
    const auto rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows must be packed without padding to match rowBytes; under an alignment of 8, a row of odd
    // width would take 4 bytes more.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads rows from the bottom.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // With a height of 3, output rows 0, 1, 2 come from GL rows 2, 1, 0.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&topDown[static_cast<std::size_t>(y) * rowBytes],
                    &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * rowBytes], rowBytes);
    }
    return topDown;
}

void FrameTarget::present(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The picture is stretched to fill the window when the sizes differ. Linear filtering is
    // allowed because only colour is copied; GL rejects it for depth.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
