// Turns a vehicle's driving demands into its wheels: speed, visible wheel spin and steer, handbrake,
// drive demand, drag, wheel torques, friction and the anti-roll force.
#include <algorithm>
#include <array>

#include "engine/core/clock.h"
#include "engine/core/interpolation.h"
#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"
#include "traffic/ai_car_handler.h"

namespace traffic {
namespace {

constexpr float kMetresPerSecondToMph = 2.23694f;

// Normalized interpolation along the shorter way between two rotations.
engine::Quat nlerp(const engine::Quat& from, engine::Quat to, float t) {
    // A quaternion and its negative are the same rotation; flipping the sign when the dot product
    // is negative keeps the blend from going the long way round.
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

// Eases a visible front wheel towards its steered angle, keeping its spin.
void steerWheel(engine::Transform& wheel, const engine::Vec3& initialRotation, float steerDegrees, float t) {
    const engine::Vec3 euler = wheel.localEulerDegrees();
    const engine::Quat wanted = engine::eulerToQuat({euler.x, initialRotation.y + steerDegrees, 0});
    wheel.setLocalRotation(nlerp(wheel.localRotation(), wanted, t));
}

void setFriction(engine::VehicleWheel& wheel, const AICarVehicleConfig& config) {
    // Slip divides the grip: 0.35 makes the stiffness almost three times as high, 3 cuts it to a
    // third. It must never be 0.
    wheel.forwardStiffness = config.ForwardStiffness / config.Slip;
    wheel.sidewaysStiffness = config.SidewaysStiffness / config.Slip;
}

}  // namespace

void AICarHandler::UpdateVehicle() {
    if (!SelfRigidbody) return;
    const float dt = time().delta();
    AICarInputs& in = Inputs;
    AICarVehicleConfig& cfg = Config;

    // An exact match: roll is flattened only when the Z rotation is the sole thing frozen.
    if (SelfRigidbody->freeze() == engine::kFreezeRotationZ) {
        const engine::Vec3 euler = transform().localEulerDegrees();
        transform().setLocalEulerDegrees({euler.x, euler.y, 0});
    }

    // Only the component along the vehicle's own forward axis counts, so a sideways slide adds
    // nothing and rolling back is negative. Speed follows it by at most 50 mph per second, which
    // is 1 mph in a 0.02 s frame.
    const float forward = transform().toLocalDirection(SelfRigidbody->velocity()).z;
    in.Speed = engine::moveTowards(in.Speed, forward * kMetresPerSecondToMph, dt * 50);

    for (auto& wheel : cfg.WheelTransforms) {
        if (wheel) wheel->rotate(engine::kRight, in.Speed * 70 * dt, engine::Space::Self);
    }

    // The steered wheels: entry 0 always, entry 1 only when there are more than two wheels.
    const float steer = in.InputHorizontal * cfg.MaxSteer;
    // A 0.02 s frame closes a tenth of the remaining angle; the clamp stops frames longer than 0.2
    // s from overshooting.
    const float ease = engine::clamp01(dt * 5);
    for (std::size_t i = 0; i < 2; ++i) {
        if (i == 1 && cfg.WheelTransforms.size() <= 2) break;
        if (i >= cfg.WheelTransforms.size() || i >= cfg.FrontWheelsInitalRotations.size()) break;
        if (cfg.WheelTransforms[i])
            steerWheel(*cfg.WheelTransforms[i], cfg.FrontWheelsInitalRotations[i], steer, ease);
    }

    // Needs a demand of exactly -1. AIInputCalculation gets there with full steering at or above
    // top speed and no slowing from the rays; its reversing demand is only -0.2.
    in.IsHandbrakeActive = in.Speed > 30 && in.InputAcceleration == -1;
    in.InputBrake = in.IsHandbrakeActive ? 1 : 0;

    // A change of direction first drops the demand to zero.
    const bool sameDirection =
        (in.InputAcceleration > 0 && in.WantedRPM >= 0) || (in.InputAcceleration < 0 && in.WantedRPM <= 0);
    if (in.InputAcceleration != 0 && sameDirection) {
        // A tenth of the new demand joins nine tenths of the old. At full throttle with a
        // ForceAmount of 5500 it goes 0, 550, 1045 and on towards 5500. The step is per call, so
        // the ramp follows the frame rate.
        in.WantedRPM = cfg.ForceAmount * in.InputAcceleration * 0.1f + in.WantedRPM * 0.9f;
    } else {
        // With 3000 wanted and an acceleration of -0.2, this frame gives 0 and the next -110.
        in.WantedRPM = 0;
    }

    // Braking applies when the demand opposes the rolling direction; within 1 mph of standstill
    // the vehicle may simply set off. It has to follow the handbrake lines, which overwrite
    // InputBrake. The low Slip raises the grip, and UpdateRearWheels eases it back.
    if ((in.Speed > 1 && in.InputAcceleration < 0) || (in.Speed < -1 && in.InputAcceleration > 0)) {
        in.InputBrake = 1;
        cfg.Slip = 0.35f;
    }

    // Both shares are clamped at 0, so they read 0 while the vehicle drives backwards.
    in.RPMPercent = engine::clamp01(in.WantedRPM / cfg.ForceAmount);
    in.SpeedPercent = engine::clamp01(in.Speed / cfg.MaxSpeed);

    SelfRigidbody->setDrag(cfg.RigidbodyDrag * cfg.Drag);
    // Any other drag multiplier fades back to 1, closing about 2% of the gap in a 0.02 s frame.
    cfg.Drag = engine::lerp(cfg.Drag, 1, dt);

    CalculateAntiRoll();
}

void AICarHandler::UpdateFrontWheels() {
    const float dt = time().delta();
    const AICarInputs& in = Inputs;
    const AICarVehicleConfig& cfg = Config;
    const float limit = cfg.SpeedPercentLimitSteer;
    const float k = std::clamp((in.SpeedPercent - limit) * (1 / (1 - limit)) - 1, cfg.MaxSteerLimit, 1.0f);
    for (auto& ref : cfg.FrontWheels) {
        engine::VehicleWheel* wheel = ref.get();
        if (!wheel) continue;
        // Front wheels get half the demand and rear wheels all of it. This must run before
        // UpdateRearWheels, which cuts WantedRPM when braking.
        wheel->motorTorque = in.WantedRPM * 0.5f;
        // The handbrake holds the rear wheels only, so the front ones are released while it is on.
        wheel->brakeTorque = in.IsHandbrakeActive ? 0 : in.InputBrake * cfg.ForceAmount;
        // The collider turns at most 50 degrees a second, or 1 degree in a 0.02 s step, separately
        // from the easing of the visible wheel.
        wheel->steerAngle =
            engine::moveAngleTowards(wheel->steerAngle, in.InputHorizontal * cfg.MaxSteer * k, dt * 50);
        setFriction(*wheel, cfg);
    }
}

void AICarHandler::UpdateRearWheels() {
    AICarInputs& in = Inputs;
    AICarVehicleConfig& cfg = Config;
    for (auto& ref : cfg.RearWheels) {
        engine::VehicleWheel* wheel = ref.get();
        if (!wheel) continue;
        // Each rear wheel gets the demand before it is cut by the brake, so the first one still drives.
        wheel->motorTorque = in.WantedRPM;
        // The cut is stored in the shared Inputs: with the brake at 1 the demand stays 0 until
        // UpdateVehicle builds it up again.
        in.WantedRPM *= 1 - in.InputBrake;
        wheel->brakeTorque = in.InputBrake * cfg.ForceAmount;
        if (in.IsHandbrakeActive) {
            cfg.Slip = engine::lerp(cfg.Slip, 3, in.InputAcceleration * 0.9f);
        } else {
            // Moves Slip back towards 1 once per rear wheel, slower when rolling forward above 1
            // mph. At standstill 0.35 becomes 0.35 + 0.02 * 0.65 = 0.363 after one wheel.
            cfg.Slip = engine::lerp(cfg.Slip, 1, in.Speed > 1 ? 0.002f : 0.02f);
        }
        setFriction(*wheel, cfg);
    }
}

void AICarHandler::CalculateAntiRoll() {
    // Works on two axles of two wheels each, comparing entries 0 and 1 of either list; a vehicle
    // with fewer wheels gets no anti-roll force.
    if (!SelfRigidbody || Config.FrontWheels.size() < 2 || Config.RearWheels.size() < 2) return;
    const std::array<engine::VehicleWheel*, 4> wheels{Config.FrontWheels[0].get(),
                                                      Config.FrontWheels[1].get(), Config.RearWheels[0].get(),
                                                      Config.RearWheels[1].get()};
    // How far a grounded wheel hangs out of its suspension: 0 compressed .. 1 extended.
    auto travel = [](const engine::VehicleWheel& wheel, const engine::WheelGroundHit& hit, float& value) {
        if (wheel.suspensionDistance <= 0) return;  // no travel to measure
        // In the wheel's own space the contact lies below the centre, so y is negative. With a
        // radius of 0.35, a suspension of 0.2 and contact 0.45 below, the travel is (0.45 - 0.35)
        // / 0.2 = 0.5.
        const float y = wheel.transform().toLocalPoint(hit.point).y;
        value = (-y - wheel.radius) / wheel.suspensionDistance;
    };
    float travelA = 0;
    float travelB = 0;
    for (std::size_t axle = 0; axle < 2; ++axle) {
        engine::VehicleWheel* a = wheels[axle * 2];
        engine::VehicleWheel* b = wheels[axle * 2 + 1];
        engine::WheelGroundHit hitA, hitB;
        const bool groundedA = a && a->groundHit(hitA);
        const bool groundedB = b && b->groundHit(hitB);
        if (groundedA) travel(*a, hitA, travelA);
        if (groundedB) travel(*b, hitB, travelB);
        // Push the extended side down and the compressed side up.
        const float force = (travelA - travelB) * 100;
        // Travels of 0.8 and 0.3 give a force of 50: wheel a's corner is pushed down by 50 and b's
        // up by 50. A wheel in the air has no ground to press against and gets none.
        if (groundedA)
            SelfRigidbody->addForceAtPosition(a->transform().up() * -force, a->transform().position());
        if (groundedB)
            SelfRigidbody->addForceAtPosition(b->transform().up() * force, b->transform().position());
    }
}

}  // namespace traffic
