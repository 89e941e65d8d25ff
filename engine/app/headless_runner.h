#pragma once
// Runs the scene without a window: every frame is the same fixed frame time (1/60 s unless told
// otherwise), so a run repeats exactly for a given seed and input script.
#include <chrono>

#include "engine/app/frame_driver.h"

namespace engine {

class Scene;

class HeadlessRunner : public FrameDriver {
  public:
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

    explicit HeadlessRunner(Scene& scene, double frameSeconds = kDefaultFrameSeconds);

    void advanceFrame() override;
    void advanceFramePaced() override;
    double frameSeconds() const override { return frameSeconds_; }

  private:
    Scene& scene_;
    double frameSeconds_;
    std::chrono::steady_clock::time_point nextPacedFrame_{};
};

}  // namespace engine
