#pragma once
// A mission car on the engine's wheel colliders: four VehicleWheel children (front two steer, rear two
// drive) under a PhysicsBody on the car's root. Its driver (WaypointCarAI) sets throttle, brake and
// steering every physics step; the controller turns them into wheel torques and steering angles and
// keeps the car under its top speed. It also passes its contacts and trigger volumes to the game's
// hooks.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class PhysicsBody;
class VehicleWheel;
}  // namespace engine

namespace kits {

class CarController : public engine::Component {
  public:
    // Tuning.
    float maxSteerDeg = 30;      // degrees of front wheel at full steering, 1..60
    float motorTorqueNm = 1800;  // newton metres over the driven wheels at full throttle, >= 0
    float brakeTorqueNm = 4000;  // newton metres per wheel at full brake, >= 0
    float downforcePerMps = 8;   // newtons per m/s of speed pressing it to the road, >= 0

    // Driver inputs, read every physics step.
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steering = 0;  // -1 (left) .. 1 (right)

    void setTopSpeed(float kmh);  // >= 0; negative or non-finite values are refused
    float topSpeedKmh() const { return topSpeedKmh_; }
    float speedKmh() const;  // along the car's heading, negative when rolling back
    engine::PhysicsBody* body() const;

    std::function<void(CarController&)> onStarted;  // at scene start
    std::function<void(const engine::Contact&)> onContact;
    std::function<void(const engine::TriggerEvent&)> onVolumeEntered;
    std::function<void(const engine::TriggerEvent&)> onVolumeExited;

    void onCreate() override;
    void onSceneStart() override;
    void onPhysicsStep() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onVolumeEnter(const engine::TriggerEvent& event) override;
    void onVolumeExit(const engine::TriggerEvent& event) override;

  private:
    void findParts();

    float topSpeedKmh_ = 100;
    engine::Ref<engine::PhysicsBody> body_;
    std::vector<engine::Ref<engine::VehicleWheel>> frontWheels_;
    std::vector<engine::Ref<engine::VehicleWheel>> rearWheels_;
};

}  // namespace kits
