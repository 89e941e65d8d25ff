#include "engine/app/frame_renderer.h"

#include <cmath>

#include "engine/app/body_smoothing.h"
#include "engine/render/gl_api.h"
#include "engine/render/png_writer.h"
#include "engine/ui/ui_system.h"

namespace engine {

FrameRenderer::FrameRenderer() : gpu_(std::make_unique<Gpu>()) {}

void FrameRenderer::restoreGpuResources() {
    // The old objects go first: their names mean nothing in the new context (deleting unknown names
    // does nothing), and none of the new ones exists yet to be hit by a reused name.
    gpu_.reset();
    // Deleting the lost context's program and shader names is reported as an error (GL knows no such
    // names); it means nothing, and must not be taken for a fault of the next frame. Bounded: GL keeps
    // one flag per kind of error.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    gpu_ = std::make_unique<Gpu>();
    drawn_ = false;
}

FrameStats FrameRenderer::draw(Scene& scene, UiSystem& ui) {
    const Vec2 size = ui.screenSize();
    Gpu& gpu = *gpu_;
    gpu.target.bind(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    FrameStats stats;
    collectBodySmoothing(scene, smoothing_);
    gpu.scene.setModelCorrections(&smoothing_);
    stats.scene = gpu.scene.draw(scene, gpu.target.width(), gpu.target.height(), &particles_);
    stats.uiDrawCalls = gpu.ui.draw(ui);
    drawn_ = true;
    return stats;
}

Status FrameRenderer::writeScreenshot(const std::string& file) const {
    if (!drawn_) return Status::failure("no frame has been drawn yet");
    return writePng(file, gpu_->target.width(), gpu_->target.height(), gpu_->target.readPixels());
}

}  // namespace engine
