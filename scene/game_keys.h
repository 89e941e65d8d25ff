#pragma once
// The keyboard (and anything the engine maps onto the same controls) driving the controller's touch
// operations, so keys and on-screen buttons do the same thing: throttle, brake, steering, handbrake and
// boost while held, the next camera view and the reset on a press. Keys act only while the HUD is up
// and neither the quit dialog nor the garage covers it, as the on-screen controls do; the back key is the controller's own.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {
class canvas_handler;
}

namespace scene {

class GameKeys : public engine::Component {
  public:
    engine::Ref<game::canvas_handler> controller;

    void onFrame() override;

  private:
    // What the keys last asked for; forgotten while the HUD is covered (the controller releases every
    // input then), so a key still held when play resumes takes effect again.
    float throttle_ = 0, brake_ = 0, steering_ = 0;
    bool handbrake_ = false, boost_ = false;
};

}  // namespace scene
