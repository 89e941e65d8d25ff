#pragma once
// Riding from the keyboard or a gamepad through the same operations as the on-screen controls: each
// control's change (press or release) calls canvas_handler's Accelration, Brake, Steering, HandBrake,
// Nitro, ChangeCamera or ResetCar, so keys and buttons can be used side by side. Works while the
// controller gives the rider control (canvas_handler::riderInControl) and the game runs; anything that
// takes control away releases what the keys held, and keys still held when play goes on, or when a new
// bike is spawned, are forwarded again.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kits {
class MotorbikeController;
}

namespace game {

class KeyboardRider : public engine::Component {
  public:
    void onFrame() override;

  private:
    void release();  // zero what the keys held on the bike, then forget()
    void forget();   // the next frame forwards every held key as new

    // What the keys last asked for, so only changes are forwarded.
    bool throttle_ = false;
    bool brake_ = false;
    float steering_ = 0;  // -1..1
    bool handbrake_ = false;
    bool boost_ = false;
    bool riding_ = false;                          // the keys drive the bike now
    engine::Ref<kits::MotorbikeController> bike_;  // the bike the keys last drove
};

}  // namespace game
