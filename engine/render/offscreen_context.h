#pragma once
// An OpenGL 3.3 core (or ES 3.0) context with no window and no display server: EGL on Mesa's
// surfaceless platform. Headless screenshots, the offscreen tests and the render benchmark draw through it
// into a FrameTarget. One per thread at a time; it is current from creation until destroyed.
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/render/gl_dialect.h"

namespace engine {

class OffscreenContext {
  public:
    // A current context of the dialect, or a failure saying what is missing (no EGL, no surfaceless
    // platform, no GL 3.3 core or ES 3.0).
    static Result<std::unique_ptr<OffscreenContext>> create(GlDialect dialect = GlDialect::Desktop);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent();
    // GL_RENDERER, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& rendererName() const { return renderer_; }

  private:
    OffscreenContext() = default;

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    std::string renderer_;
};

}  // namespace engine
