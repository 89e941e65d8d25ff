#pragma once
// Keeps trying to save the game's store while something is unsaved (a full disk, a read-only folder):
// every KeyValueStore::kRetrySeconds of real time, at the end of the frame, so earnings made while the
// disk was full reach it once there is space again.
#include "engine/core/frame_system.h"

namespace engine {

class Scene;

class StoreSaver : public FrameSystem {
  public:
    explicit StoreSaver(const Scene& scene) : scene_(scene) {}
    void render() override;

  private:
    const Scene& scene_;
};

}  // namespace engine
