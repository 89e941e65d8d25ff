#pragma once
// One picture of the game: the 3D scene, its particles, then the UI on top, drawn into a FrameTarget at
// the UI's screen size. The window runner draws one per frame and shows it; offscreen runs draw one per
// screenshot. Needs a current GL context for its whole life (desktop GL 3.3 core or ES 3.0).
//
// A lost context (a browser's WebGL loss, a phone's app brought back) takes every GPU object with it:
// restoreGpuResources() drops them all and builds them again on the context current now, so the next
// picture is the same as before the loss.
#include <memory>
#include <string>

#include "engine/core/result.h"
#include "engine/render/frame_target.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_painter.h"

namespace engine {

class Scene;
class UiSystem;

struct FrameStats {
    DrawStats scene;
    int uiDrawCalls = 0;
    int drawCalls() const { return scene.drawCalls + uiDrawCalls; }
};

class FrameRenderer {
  public:
    FrameRenderer();

    // Moves the particles on by `seconds` of game time (the frame's; 0 while paused).
    void advanceParticles(const Scene& scene, float seconds) { particles_.step(scene, seconds); }
    ParticleSimulator& particles() { return particles_; }

    // Draws the current state into the target, sized to the UI's screen.
    FrameStats draw(Scene& scene, UiSystem& ui);
    bool hasDrawn() const { return drawn_; }
    const FrameTarget& target() const { return gpu_->target; }

    // Forgets every GPU object (shaders, textures, meshes, the shadow map, the UI's font atlas, the
    // target) and makes them afresh on the current context: the shaders and the font atlas at once,
    // textures and meshes as the next draw meets them. Particles and the rest of the CPU state stay.
    void restoreGpuResources();

    // The last picture drawn as a PNG file; a failure says what went wrong.
    Status writeScreenshot(const std::string& file) const;

  private:
    // Everything that lives in the context, made together and dropped together.
    struct Gpu {
        GpuTextureCache textures;
        SceneRenderer scene{textures};
        UiPainter ui{textures};
        FrameTarget target;
    };

    std::unique_ptr<Gpu> gpu_;
    ParticleSimulator particles_;
    SceneRenderer::ModelCorrections smoothing_;
    bool drawn_ = false;
};

}  // namespace engine
