#pragma once
// Runs the game in an SDL2 window with an OpenGL 3.3 core context (or, asked for, an OpenGL ES 3.0 one
// through EGL, the API phones and browsers draw with): each frame pumps SDL's events into
// the input, runs the scene's frame, moves the particles and the listener, draws the picture and shows
// it. Free play paces frames by the wall clock (vsync, else a 60 Hz cap); frames stepped by the console
// take the fixed frame time, so a scripted run repeats as it does headless.
#include <chrono>
#include <memory>
#include <string>

#include "engine/app/frame_driver.h"
#include "engine/core/result.h"
#include "engine/core/types.h"
#include "engine/render/gl_dialect.h"

struct SDL_Window;

namespace engine {

class FrameRenderer;
class OpenAlSoundBackend;
class Runtime;
class SdlInput;

class WindowRunner : public FrameDriver {
  public:
    // Window size at start, window coordinates; scaled down to fit a smaller display.
    static constexpr int kWidth = 1280, kHeight = 720;

    // An open window, or a failure saying why (no display, no GL 3.3 or ES 3.0).
    static Result<std::unique_ptr<WindowRunner>> open(Runtime& runtime, double frameSeconds,
                                                      GlDialect dialect = GlDialect::Desktop);
    ~WindowRunner() override;

    void advanceFrame() override;
    void advanceFramePaced() override;
    double frameSeconds() const override { return frameSeconds_; }

    // The listener and spatial sources follow the scene once a frame; null when there is no device.
    void setSound(OpenAlSoundBackend* sound) { sound_ = sound; }
    // The last frame shown, as a PNG.
    Status screenshot(const std::string& file);
    const std::string& rendererName() const { return renderer_; }

  private:
    WindowRunner(Runtime& runtime, double frameSeconds);
    void pumpEvents();
    void updateSize();
    void frame(double seconds);

    Runtime& runtime_;
    double frameSeconds_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<FrameRenderer> frameRenderer_;
    std::unique_ptr<SdlInput> input_;
    OpenAlSoundBackend* sound_ = nullptr;
    std::string renderer_;
    bool vsync_ = false;
    bool screenSaverHeld_ = true;  // SDL holds it off from the start
    std::chrono::steady_clock::time_point lastFrame_{};
    Vec2 pixels_{kWidth, kHeight};
};

}  // namespace engine
