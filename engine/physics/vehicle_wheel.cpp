/*
 * Gives a vehicle body its suspension and tyre forces, one ray per wheel. An activated wheel joins
 * the wheel list of the body it finds; from then on castSuspension stores the ground contact and
 * compression, and applyForces turns them into one push on the rigid body. The cast must come
 * first in each step, and for all wheels of the body, because applyForces needs the number of
 * wheels that found ground. Deactivation leaves the list and clears the contact.
 */
#include "engine/physics/vehicle_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kRollingResistance = 0.015f;  // share of the load that resists rolling
constexpr float kPi = 3.14159265358979f;

// Guards the public tuning fields: one infinite or NaN setting would otherwise spread through the
// force sums into the rigid body.
float finiteOr0(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Drops the part of v along the unit normal and rescales the rest to length 1. When v is almost
// parallel to the normal the result is zero, so no tyre force acts along that axis.
Vec3 onPlane(const Vec3& v, const Vec3& normal) {
    const Vec3 flat = v - normal * glm::dot(v, normal);
    const float length = glm::length(flat);
    return length > 1e-5f ? flat / length : Vec3(0);
}

// Velocity of a point fixed to a body, or zero for static ground.
Vec3 pointVelocity(const PhysicsBody* body, const Vec3& point) {
    if (!body || !body->bulletState()) return Vec3(0);
    const btRigidBody& rigid = *body->bulletState()->rigid;
    // Bullet wants the offset from the centre of mass, in world axes, and adds the spin's share to
    // the linear velocity.
    return fromBullet(rigid.getVelocityInLocalPoint(toBullet(point) - rigid.getCenterOfMassPosition()));
}

}  // namespace

void VehicleWheel::onActivate() {
    PhysicsBody* owner = object().getInAncestors<PhysicsBody>();
    // The test of body_ keeps a wheel from entering the list twice. Without a body that has Bullet
    // state, the wheel stays idle.
    if (owner && owner->bulletState() && !body_) {
        body_ = owner;
        owner->wheels_.push_back(this);
        owner->markStepping();  // a body with wheels casts them every step
    }
}

void VehicleWheel::onDeactivate() {
    if (body_) std::erase(body_->wheels_, this);
    body_ = nullptr;
    clearContact();
}

bool VehicleWheel::groundHit(WheelGroundHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void VehicleWheel::clearContact() {
    grounded_ = false;
    compression_ = 0;
    rpm_ = 0;
    hit_ = {};
}

bool VehicleWheel::suspensionRay(Vec3& origin, Vec3& direction, float& length) const {
    const float r = std::max(0.0f, finiteOr0(radius));
    const float travel = std::max(0.0f, finiteOr0(suspensionDistance));
    // The ray reaches the bottom of the tyre at full droop: 0.3 m of travel plus a 0.4 m radius
    // gives 0.7 m.
    length = travel + r;
    if (!isLive() || !body_ || length <= 0) return false;
    origin = transform().position();
    direction = -transform().up();
    return true;
}

void VehicleWheel::castSuspension(const PhysicsWorld& world) {
    grounded_ = false;
    const float travel = std::max(0.0f, finiteOr0(suspensionDistance));
    Vec3 origin, direction;
    float length = 0;
    RayHit ray;
    if (!suspensionRay(origin, direction, length) ||
        !world.castWheel(origin, direction, length, *body_, ray)) {
        clearContact();
        return;
    }
    grounded_ = true;
    // With a 0.7 m ray, ground at 0.5 m compresses the spring by 0.2 m; at 0.3 m the 0.4 m
    // difference is cut to the 0.3 m of travel.
    compression_ = std::clamp(length - ray.distance, 0.0f, travel);
    hit_.point = ray.point;
    hit_.normal = ray.normal;
    hit_.collider = ray.collider;
}

void VehicleWheel::applyForces(float stepSeconds, int groundedWheels) {
    if (!grounded_ || !body_ || groundedWheels < 1) return;
    const float r = std::max(1e-3f, finiteOr0(radius));
    const float travel = std::max(0.0f, finiteOr0(suspensionDistance));
    const Vec3 up = transform().up();
    const Vec3 normal = hit_.normal;
    // Forces act at the wheel's centre: where the tyre holds the body, not at the road (less roll).
    const Vec3 centre = transform().position() - up * (travel - compression_);
    Collider* ground = hit_.collider.get();
    const Vec3 velocity =
        pointVelocity(body_, centre) - pointVelocity(ground ? ground->body() : nullptr, hit_.point);

    const float compressionSpeed = -glm::dot(velocity, up);
    // 0.1 m of compression at 35000 gives 3500 N, and sinking at 0.2 m/s adds 900 N from the
    // damper. Rising at 1 m/s would give -1000 N, cut to 0 so the suspension never pulls the body
    // down.
    const float load =
        std::max(0.0f, finiteOr0(spring) * compression_ + finiteOr0(damper) * compressionSpeed);
    hit_.force = load;

    const Quat steer = glm::angleAxis(glm::radians(finiteOr0(steerAngle)), up);
    const Vec3 heading = onPlane(steer * transform().forward(), normal);
    const Vec3 across = onPlane(steer * transform().right(), normal);
    const float along = glm::dot(velocity, heading);
    const float sideways = glm::dot(velocity, across);
    // Derived from ground speed, not from a simulated spin: 10 m/s on a 0.4 m radius reads about
    // 239, even under full braking.
    rpm_ = along / (2 * kPi * r) * 60;

    // The share of the body this wheel holds: how much force stops its slide within one step.
    const float share = body_->mass() / static_cast<float>(groundedWheels);
    // Caps brake and rolling resistance so they can halt the wheel's share but not reverse it: 50
    // kg at 0.1 m/s in a 0.02 s step allows 250 N.
    const float stopping = share * std::abs(along) / stepSeconds;
    const float resist =
        std::min(std::max(0.0f, finiteOr0(brakeTorque)) / r + kRollingResistance * load, stopping);
    float drive = finiteOr0(motorTorque) / r - std::copysign(resist, along);
    const float forwardLimit = std::max(0.0f, finiteOr0(grip) * finiteOr0(forwardStiffness)) * load;
    drive = std::clamp(drive, -forwardLimit, forwardLimit);
    const float sideLimit = std::max(0.0f, finiteOr0(grip) * finiteOr0(sidewaysStiffness)) * load;
    // Asks for the force that ends the sideways slide in one step; past the grip limit the tyre
    // slides. This limit is separate from the one on drive.
    const float side = std::clamp(-sideways * share / stepSeconds, -sideLimit, sideLimit);

    btRigidBody& rigid = *body_->bulletState()->rigid;
    const btVector3 at = toBullet(centre) - rigid.getCenterOfMassPosition();
    rigid.applyForce(toBullet(up * load + heading * drive + across * side), at);
}

}  // namespace engine
