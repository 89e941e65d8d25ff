#pragma once
// Free riding from the keyboard: reads the engine's control bindings (throttle, brake, steering,
// handbrake, boost, reset) each frame and writes them into the MotorbikeController on the same object,
// or on `bike` when set. Steering eases towards the keys so a tap does not throw the bike over.
// The next-camera control cycles `camera` when one is set.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kits {

class ChaseCamera;
class MotorbikeController;

class RiderInput : public engine::Component {
  public:
    engine::Ref<MotorbikeController> bike;  // empty: the controller on this object
    engine::Ref<ChaseCamera> camera;        // empty: the next-camera control does nothing
    float steeringRatePerSecond = 4;        // steering units a second towards the keys, > 0

    void onFrame() override;

  private:
    MotorbikeController* target() const;
};

}  // namespace kits
