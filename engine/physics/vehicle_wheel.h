#pragma once
// One wheel of a vehicle body: a suspension ray along the wheel object's down axis from the wheel
// object's origin (the top of the suspension), a spring and damper, and tyre forces for drive, brake
// and grip. Sits on a child object of a PhysicsBody (or on the body's object); the wheel object's
// transform is the wheel's local frame (its origin, up and forward), so a ground hit can be read in
// it with transform().toLocalPoint(hit.point). A disabled wheel applies no force and touches nothing.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {

class Collider;
class PhysicsBody;
class PhysicsWorld;

struct WheelGroundHit {
    Vec3 point{0};           // world space, where the tyre meets the ground
    Vec3 normal{0};          // world space, unit, of the ground
    float force = 0;         // newtons the suspension pushes with
    Ref<Collider> collider;  // what the wheel stands on
};

class VehicleWheel : public Component {
  public:
    // Tuning; non-finite values act as 0.
    float radius = 0.4f;              // metres, > 0
    float suspensionDistance = 0.3f;  // metres of travel, >= 0
    float spring = 35000;             // newtons per metre of compression
    float damper = 4500;              // newtons per metre per second of compression speed
    float forwardStiffness = 1;       // multiplies the grip along the heading (drive, brake); >= 0
    float sidewaysStiffness = 1;      // multiplies the grip across it; >= 0
    float grip = 1;                   // tyre force per newton of load at stiffness 1
    float motorTorque = 0;            // newton metres; positive drives forward
    float brakeTorque = 0;            // newton metres, >= 0
    float steerAngle = 0;             // degrees about the wheel's up axis, positive turns right

    // Touching the ground at the last physics step; fills hit when it is.
    bool groundHit(WheelGroundHit& hit) const;
    bool isGrounded() const { return grounded_; }
    // Turns per minute of the tyre rolling at its contact speed.
    float rpm() const { return rpm_; }
    // The body this wheel drives, or nullptr when there is none.
    PhysicsBody* body() const { return body_; }

    void onActivate() override;
    void onDeactivate() override;

  private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    // Physics step, before the world steps: every wheel of a body casts first, then pushes.
    void castSuspension(const PhysicsWorld& world);
    // The suspension ray from the wheel's origin down its axis, metres; false when the wheel casts none.
    bool suspensionRay(Vec3& origin, Vec3& direction, float& length) const;
    void applyForces(float stepSeconds, int groundedWheels);
    void clearContact();

    PhysicsBody* body_ = nullptr;
    bool grounded_ = false;
    float rpm_ = 0;
    float compression_ = 0;  // metres
    WheelGroundHit hit_;
};

}  // namespace engine
