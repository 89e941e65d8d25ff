#include "engine/app/web_runner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/audio/openal_sound_backend.h"
#include "engine/core/log.h"
#include "engine/input/web_input.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

EM_BOOL onContextLost(int, const void*, void* user) {
    static_cast<WebRunner*>(user)->contextLost();
    return EM_TRUE;  // prevents the default, which would never restore it
}

EM_BOOL onContextRestored(int, const void*, void* user) {
    static_cast<WebRunner*>(user)->contextRestored();
    return EM_TRUE;
}

}  // namespace

Result<std::unique_ptr<WebRunner>> WebRunner::open(Runtime& runtime) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;  // the frame is drawn offscreen and copied onto the canvas
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    std::unique_ptr<WebRunner> runner(new WebRunner(runtime));
    runner->context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (runner->context_ <= 0) return Status::failure("the browser gave the canvas no WebGL 2 context");
    emscripten_webgl_make_context_current(runner->context_);
    const auto* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    runner->renderer_ = gl ? gl : "unknown";
    runner->frameRenderer_ = std::make_unique<FrameRenderer>();
    runner->input_ = std::make_unique<WebInput>(runtime.input(), kCanvas);
    emscripten_set_webglcontextlost_callback(kCanvas, runner.get(), EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, runner.get(), EM_FALSE, onContextRestored);
    runner->updateSize();
    return runner;
}

WebRunner::WebRunner(Runtime& runtime) : runtime_(runtime) {}

WebRunner::~WebRunner() {
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        frameRenderer_.reset();
        emscripten_webgl_destroy_context(context_);
    }
}

void WebRunner::updateSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    if (cssW < 1 || cssH < 1) return;  // not laid out (hidden)
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    const int pixelW = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int pixelH = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int canvasW = 0, canvasH = 0;
    emscripten_get_canvas_element_size(kCanvas, &canvasW, &canvasH);
    if (canvasW != pixelW || canvasH != pixelH) emscripten_set_canvas_element_size(kCanvas, pixelW, pixelH);
    pixels_ = Vec2(pixelW, pixelH);
    input_->setCanvasSize(Vec2(static_cast<float>(cssW), static_cast<float>(cssH)), pixels_);
    runtime_.ui().setScreenSize(pixels_);
}

void WebRunner::frame(double seconds) {
    updateSize();
    Scene& scene = runtime_.scene();
    Camera::shapeActive(scene, pixels_);
    scene.runFrame(seconds);
    if (sound_) {
        if (const Camera* camera = Camera::active(scene)) {
            const Transform& eye = camera->transform();
            sound_->setListener({eye.position(), eye.forward(), eye.up()});
        }
        sound_->follow();
    }
    frameRenderer_->advanceParticles(scene, scene.clock().frameDelta());
    // While the context is lost the game goes on; only the picture waits.
    if (contextLost_ || emscripten_is_webgl_context_lost(context_)) return;
    frameRenderer_->draw(scene, runtime_.ui());
    frameRenderer_->target().present(static_cast<int>(pixels_.x), static_cast<int>(pixels_.y));
}

void WebRunner::advanceFrame() {
    frame(frameSeconds());
}

void WebRunner::animationFrame() {
    const double now = emscripten_get_now();
    const double seconds = lastFrameMs_ > 0 ? (now - lastFrameMs_) / 1000 : frameSeconds();
    lastFrameMs_ = now;
    // A tab in the background gets no frames; the first one back is not one long frame.
    frame(std::clamp(seconds, 0.0, 0.25));
    if (afterFrame_) afterFrame_();
}

void WebRunner::runRealTime(const std::atomic<bool>&) {
    // The browser calls back at every animation frame. main never returns (the call unwinds its stack
    // without destroying what it holds), so the runtime and the scene live on with the page.
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebRunner*>(self)->animationFrame(); }, this, 0,
                                 EM_TRUE);
}

Status WebRunner::screenshot(const std::string& file) {
    if (contextLost_) return Status::failure("the WebGL context is lost; no picture to read");
    if (!frameRenderer_->hasDrawn()) frameRenderer_->draw(runtime_.scene(), runtime_.ui());
    return frameRenderer_->writeScreenshot(file);
}

void WebRunner::contextLost() {
    contextLost_ = true;
    Log::info("render: the WebGL context was lost; drawing waits for it to come back");
}

void WebRunner::contextRestored() {
    // Every GPU object of the old context is gone; the renderer makes them all again on the restored one.
    emscripten_webgl_make_context_current(context_);
    frameRenderer_->restoreGpuResources();
    contextLost_ = false;
    Log::info("render: the WebGL context is back; textures and meshes are uploaded again");
}

}  // namespace engine
