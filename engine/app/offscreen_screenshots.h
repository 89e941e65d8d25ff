#pragma once
// Screenshots in a headless run: the first `screenshot` makes an OpenGL context without a display (EGL
// surfaceless, see OffscreenContext) and a FrameRenderer on it; every screenshot then draws the current
// state of the scene and UI and writes it. Particles are run on by the game time since the last
// screenshot (the first warms them up), so effects show as they would in a window.
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/render/gl_dialect.h"

namespace engine {

class Runtime;

class OffscreenScreenshots {
  public:
    static constexpr float kWarmUpSeconds = 3;  // game seconds of particles before the first picture

    // Draws through a context of that dialect (desktop GL 3.3 core, or ES 3.0 as phones and browsers).
    explicit OffscreenScreenshots(Runtime& runtime, GlDialect dialect = GlDialect::Desktop);
    ~OffscreenScreenshots();

    // Draws and writes the picture; a failure says why not (no offscreen GL here, a bad path).
    Status take(const std::string& file);

  private:
    struct Gpu;
    Runtime& runtime_;
    GlDialect dialect_;
    std::unique_ptr<Gpu> gpu_;
    Status failure_;  // a context that could not be made is not tried again
    double particlesAt_ = 0;
};

}  // namespace engine
