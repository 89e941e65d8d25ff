#pragma once
// Runs the game in a page: the browser's animation frames drive the frame loop with the real time
// between them, drawing into a WebGL 2 (OpenGL ES 3.0) context on the page's canvas, which fills the
// window at the device's pixel ratio. A lost context is waited out and, once the browser restores it,
// every texture, mesh and shader is made again. Each frame also advances the page's console (see
// WebPage). Main thread only; one per page.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/frame_driver.h"
#include "engine/core/result.h"
#include "engine/core/types.h"

namespace engine {

class FrameRenderer;
class OpenAlSoundBackend;
class Runtime;
class WebInput;

class WebRunner : public FrameDriver {
  public:
    static constexpr const char* kCanvas = "#canvas";

    // The runner on the page's canvas, or a failure saying why (no WebGL 2).
    static Result<std::unique_ptr<WebRunner>> open(Runtime& runtime);
    ~WebRunner() override;

    // Console frames outside the animation frames (a script): the fixed frame time.
    void advanceFrame() override;
    void advanceFramePaced() override { advanceFrame(); }
    double frameSeconds() const override { return 1.0 / 60; }
    bool fixedFrameTime() const override { return false; }
    // Hands the frames to the browser's animation frames and returns.
    void runRealTime(const std::atomic<bool>& stop) override;

    void setSound(OpenAlSoundBackend* sound) { sound_ = sound; }
    // Called after each animation frame (the page's console).
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
    Status screenshot(const std::string& file);
    const std::string& rendererName() const { return renderer_; }

    // The browser's context events.
    void contextLost();
    void contextRestored();

  private:
    explicit WebRunner(Runtime& runtime);
    void animationFrame();
    void updateSize();
    void frame(double seconds);

    Runtime& runtime_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<FrameRenderer> frameRenderer_;
    std::unique_ptr<WebInput> input_;
    OpenAlSoundBackend* sound_ = nullptr;
    std::function<void()> afterFrame_;
    std::string renderer_;
    bool contextLost_ = false;
    double lastFrameMs_ = 0;
    Vec2 pixels_{1280, 720};
};

}  // namespace engine
