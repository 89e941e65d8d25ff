#pragma once
// The mission car's driver: steers its CarController at the progress tracker's target point (or at a
// chased object), holds a speed it can take the next corner at, and stops near a chased object that
// stands still.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class SceneObject;
}

namespace kits {

class CarController;
class WaypointProgressTracker;

class WaypointCarAI : public engine::Component {
  public:
    float cornerSpeedKmh = 30;     // km/h for a right-angle corner; gentler ones allow more, > 0
    float brakingMps2 = 5;         // deceleration it plans with before a corner, > 0
    float steerGain = 1.5f;        // steering units per radian of heading error, > 0
    float stopDistanceMetres = 8;  // a chased target this near: stop, > 0
    float speedToleranceKmh = 3;   // km/h over the wanted speed before braking, >= 0
    bool driving = true;           // false: brakes to a stop and stays

    // Empty Ref: back to the route.
    void chase(engine::Ref<engine::SceneObject> target);
    engine::Ref<engine::SceneObject> target() const { return target_; }
    float wantedSpeedKmh() const { return wantedKmh_; }

    void onPhysicsStep() override;

  private:
    void driveTowards(CarController& car, const engine::Vec3& point, float wantedKmh);

    engine::Ref<engine::SceneObject> target_;
    float wantedKmh_ = 0;
};

}  // namespace kits
