/*
 * Draws the scene and then the UI into one offscreen target, which is kept so that the picture can
 * be written to a file later without drawing again.
 */
#include "engine/app/frame_renderer.h"

#include <cmath>

#include "engine/app/body_smoothing.h"
#include "engine/render/png_writer.h"
#include "engine/ui/ui_system.h"

namespace engine {

FrameRenderer::FrameRenderer() : scene_(textures_), ui_(textures_) {}

FrameStats FrameRenderer::draw(Scene& scene, UiSystem& ui) {
    const Vec2 size = ui.screenSize();
    target_.bind(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    FrameStats stats;
    // Collected anew for each draw, before the scene is drawn, because scene_ reads the
    // corrections through a pointer to this member.
    collectBodySmoothing(scene, smoothing_);
    scene_.setModelCorrections(&smoothing_);
    stats.scene = scene_.draw(scene, target_.width(), target_.height(), &particles_);
    stats.uiDrawCalls = ui_.draw(ui);
    drawn_ = true;
    return stats;
}

Status FrameRenderer::writeScreenshot(const std::string& file) const {
    if (!drawn_) return Status::failure("no frame has been drawn yet");
    return writePng(file, target_.width(), target_.height(), target_.readPixels());
}

}  // namespace engine
