/*
 * Draws the scene and UI on demand in a GL context of its own. The first take() builds the context
 * and renderer, and later calls reuse them. Between pictures, particlesAt_ keeps the game time of
 * the last one.
 */
#include "engine/app/offscreen_screenshots.h"

#include <algorithm>

#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/offscreen_context.h"

namespace engine {

struct OffscreenScreenshots::Gpu {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<FrameRenderer> renderer;  // destroyed first, while the context is current
    ~Gpu() {
        // Deleting GL objects acts on whichever context is current, so this one is selected before
        // the renderer goes.
        if (context) context->makeCurrent();
        renderer.reset();
    }
};

OffscreenScreenshots::OffscreenScreenshots(Runtime& runtime, GlDialect dialect)
    : runtime_(runtime), dialect_(dialect) {}

OffscreenScreenshots::~OffscreenScreenshots() = default;

Status OffscreenScreenshots::take(const std::string& file) {
    // Only a failed context is remembered; a picture that could not be written leaves later calls
    // free to try.
    if (failure_.failed()) return failure_;
    Scene& scene = runtime_.scene();
    if (!gpu_) {
        auto context = OffscreenContext::create(dialect_);
        if (!context) {
            failure_ = Status::failure("offscreen rendering is not available: " + context.detail());
            return failure_;
        }
        gpu_ = std::make_unique<Gpu>();
        gpu_->context = std::move(*context);
        gpu_->renderer = std::make_unique<FrameRenderer>();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        Log::info("render: offscreen screenshots on " + gpu_->context->rendererName() + ", " +
                  (version ? version : "unknown version"));
        gpu_->renderer->particles().prewarm(scene, kWarmUpSeconds);
        // Makes the step below zero for the first picture, which has just been warmed up.
        particlesAt_ = scene.clock().gameTime();
    }
    gpu_->context->makeCurrent();
    const double now = scene.clock().gameTime();
    // Capped per picture: shots at game times 20 and 95 run the particles on by 10 seconds, not
    // 75.
    gpu_->renderer->particles().prewarm(scene, static_cast<float>(std::min(now - particlesAt_, 10.0)));
    particlesAt_ = now;
    gpu_->renderer->draw(scene, runtime_.ui());
    return gpu_->renderer->writeScreenshot(file);
}

}  // namespace engine
