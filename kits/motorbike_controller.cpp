#include "kits/motorbike_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_emitter.h"
#include "engine/core/clock.h"
#include "engine/core/interpolation.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"
#include "kits/kit_math.h"

namespace kits {
namespace {

constexpr float kGravity = 9.81f;
// Frame layout, metres in the bike's own space (origin on the ground under the middle of the bike).
constexpr float kWheelRadius = 0.33f;
constexpr float kSuspensionTravel = 0.25f;
constexpr float kAxleOffset = 0.72f;  // front and rear axles from the middle
constexpr float kStaticSag = 0.08f;   // suspension compression standing still
// Top of the suspension: standing still, the tyres touch the road at the bike's origin.
constexpr float kWheelMountHeight = kWheelRadius + kSuspensionTravel - kStaticSag;
constexpr float kSuspensionDamping = 0.45f;  // share of critical damping
constexpr float kLateralGripG = 1.2f;        // sideways acceleration (g) a turn may ask for at grip 1
constexpr float kReverseKmh = 12;            // top speed backwards
constexpr float kCoastBrake = 0.22f;         // share of full braking while control is off
constexpr float kRollResponse = 12;          // per second: how fast roll errors are taken out
constexpr float kMaxRollRate = 6;            // radians a second at most while righting itself
constexpr float kAirPitchResponse = 2.5f;    // per second: how fast the bike levels in the air
constexpr float kFullTiltG = 0.4f;           // device tilt (g) that gives full steering
// Steering builds up while held: it starts at kSteerRateStart steering units a second, gaining
// kSteerRateRamp units a second every second (full steering after about 0.2 s), so a light tap only
// nudges the bike while a held key soon steers fully. Letting go centres it at kSteerReturnRate.
constexpr float kSteerRateStart = 4;    // steering units a second
constexpr float kSteerRateRamp = 30;    // steering units a second, per second held
constexpr float kSteerReturnRate = 10;  // steering units a second back towards the centre
// Full steering turns the bike at most this fast, radians a second (about 70 degrees a second): at
// town speeds the wheel's whole lock would turn it on the spot.
constexpr float kMaxYawRate = 1.2f;
constexpr float kSteepestGroundCos = 0.6f;  // a face tilted past ~53 degrees is a wall or a car, not ground
// Degrees of pitch off the upright at most: on the ground (off its normal; riding never asks more
// than a kerb or a ramp's lip does, while a knock on the nose above the centre of mass would rear
// the bike up a car's back) and in the air (off level; a knock there would flip it over).
constexpr float kMaxGroundPitchDeg = 20;
constexpr float kMaxAirPitchDeg = 50;

// Signed angle (radians) about `axis` taking `from` onto `to`, both seen in the plane across the axis.
float angleAbout(const engine::Vec3& axis, const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 a = from - axis * glm::dot(from, axis);
    const engine::Vec3 b = to - axis * glm::dot(to, axis);
    if (glm::length(a) < 1e-5f || glm::length(b) < 1e-5f) return 0;
    return std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b));
}

engine::SceneObject& childNamed(engine::SceneObject& parent, const char* name) {
    if (engine::Transform* t = parent.transform().childNamed(name)) return t->object();
    engine::SceneObject& made = parent.scene().createObject(name, &parent.transform());
    made.setLayer(parent.layer());
    return made;
}

}  // namespace

engine::PhysicsBody* MotorbikeController::body() const {
    return body_.get();
}

float MotorbikeController::speedKmh() const {
    const engine::PhysicsBody* b = body_.get();
    return b ? glm::dot(b->velocity(), transform().forward()) * kKmhPerMps : 0.0f;
}

void MotorbikeController::onCreate() {
    build();
}

void MotorbikeController::build() {
    engine::SceneObject& root = object();
    root.setTag("Player");
    engine::PhysicsBody* b = root.get<engine::PhysicsBody>();
    if (!b) b = &root.add<engine::PhysicsBody>();
    b->setAngularDrag(0.5f);
    b->setInterpolate(true);

    engine::SceneObject& colliderObject = childNamed(root, "Collider");
    colliderObject.setTag("Player_collider");
    if (!colliderObject.get<engine::Collider>()) {
        // A capsule along the bike from axle to axle, clear of the road on its wheels.
        colliderObject.add<engine::CapsuleCollider>(0.3f, 2 * kAxleOffset + 0.6f, 2,
                                                    engine::Vec3(0, 0.78f, 0));
    }
    b->setCenterOfMass({0, 0.45f, 0});

    auto wheel = [&](const char* name, float z) {
        engine::SceneObject& w = childNamed(root, name);
        if (engine::VehicleWheel* existing = w.get<engine::VehicleWheel>()) return existing;
        w.transform().setLocalPosition({0, kWheelMountHeight, z});
        auto& made = w.add<engine::VehicleWheel>();
        made.radius = kWheelRadius;
        made.suspensionDistance = kSuspensionTravel;
        return &made;
    };
    front_ = wheel("FrontWheel", kAxleOffset);
    rear_ = wheel("RearWheel", -kAxleOffset);
    visual_ = &childNamed(root, "Visual");
    body_ = b;
    applyMass();

    auto emitter = [&](const char* name) {
        engine::SceneObject& o = childNamed(root, name);
        engine::SoundEmitter* e = o.get<engine::SoundEmitter>();
        return e ? e : &o.add<engine::SoundEmitter>();
    };
    engineSound_ = emitter("EngineSound");
    skidSound_ = emitter("SkidSound");
    engineSound_->setLoop(true);
    skidSound_->setLoop(true);
}

void MotorbikeController::applyMass() {
    const float mass = finiteClamp(tuning.massKg, 20, 5000, 220);
    appliedMassKg_ = tuning.massKg;
    if (engine::PhysicsBody* b = body_.get()) b->setMass(mass);
    // Springs sized for the weight, so every bike sits at the same sag and rides alike.
    const float spring = mass * kGravity * 0.5f / kStaticSag;
    const float damper = kSuspensionDamping * 2 * std::sqrt(spring * mass * 0.5f);
    for (engine::VehicleWheel* w : {front_.get(), rear_.get()}) {
        if (!w) continue;
        w->spring = spring;
        w->damper = damper;
    }
}

void MotorbikeController::onSceneStart() {
    updateSounds();
}

void MotorbikeController::resetUpright() {
    teleport(transform().position() + engine::Vec3(0, kResetLift, 0), engine::identityRotation());
}

void MotorbikeController::teleport(const engine::Vec3& position, const engine::Quat& rotation) {
    if (!engine::isFinite(position) || !engine::isFinite(rotation)) {
        engine::Log::error("MotorbikeController: refused a teleport to a non-finite pose");
        return;
    }
    transform().setPositionAndRotation(position, glm::normalize(rotation));
    if (engine::PhysicsBody* b = body_.get()) {
        b->setVelocity(engine::Vec3(0));
        b->setAngularVelocity(engine::Vec3(0));
    }
    leanDeg_ = 0;
    wheelieDeg_ = 0;
}

void MotorbikeController::onPhysicsStep() {
    const float dt = time().physicsStep();
    if (tuning.massKg != appliedMassKg_) applyMass();  // the tuning changed after the bike was built
    drive(dt);
    stabilise(dt);
    // Boost: drains while used and the bike is actually driven, refills otherwise.
    const bool boosting = controlEnabled && boost && boostReserve_ > 0 && throttle > 0.05f;
    boostReserve_ = boosting ? std::max(0.0f, boostReserve_ - kBoostDrainPerSecond * dt)
                             : std::min(kBoostMax, boostReserve_ + kBoostRefillPerSecond * dt);
}

void MotorbikeController::drive(float dt) {
    engine::PhysicsBody* b = body_.get();
    engine::VehicleWheel* front = front_.get();
    engine::VehicleWheel* rear = rear_.get();
    if (!b || !front || !rear) return;

    const float mass = b->mass();
    const float grip = finiteClamp(tuning.grip, 0.05f, 3, 1);
    const float top = finiteClamp(tuning.topSpeedKmh, 10, 400, 140) / kKmhPerMps;
    const float accel = finiteClamp(tuning.accelerationMps2, 0.1f, 50, 6);
    const float braking = finiteClamp(tuning.brakingMps2, 0.1f, 50, 9);
    const float lock = finiteClamp(tuning.steeringLockDeg, 1, 60, 32);

    float gas = 0, stop = 0, steer = 0;
    bool locked = false;
    bool boosting = false;
    followTiltChoice();
    if (controlEnabled) {
        gas = finiteClamp(throttle, 0, 1, 0);
        stop = finiteClamp(brake, 0, 1, 0);
        // Keys and a game controller set `steering` in either mode: a device without a motion sensor
        // reads no tilt, and the keys must still steer it.
        const float tilt =
            tiltSteering && engine::Input::current() ? engine::Input::tiltSideways() / kFullTiltG : 0;
        steer = finiteClamp(finiteClamp(tilt, -1, 1, 0) + finiteClamp(steering, -1, 1, 0), -1, 1, 0);
        locked = handbrake;
        boosting = boost && boostReserve_ > 0 && gas > 0.05f;
    } else {
        stop = kCoastBrake;
    }

    const float v = glm::dot(b->velocity(), transform().forward());
    const float topNow = top * (boosting ? kBoostSpeedFactor : 1);
    const float pull = accel * (boosting ? kBoostSpeedFactor : 1);

    // Drive: full pull from standstill, fading to nothing at the top speed.
    float force = 0;
    if (gas > 0 && v >= -0.5f) {
        const float x = std::clamp(v / topNow, 0.0f, 1.0f);
        force = mass * pull * gas * (1 - x * x);
    } else if (stop > 0 && gas == 0 && v < 0.5f && controlEnabled) {
        // Brake held at a standstill: reverse, slowly.
        const float x = std::clamp(-v / (kReverseKmh / kKmhPerMps), 0.0f, 1.0f);
        force = -mass * 2.5f * stop * (1 - x);
        stop = 0;
    }
    rear->motorTorque = force * kWheelRadius;

    // Brakes: the wheel caps its braking at what stops it, so this never pushes the bike backwards.
    const float brakeForce = mass * braking * stop;
    front->brakeTorque = brakeForce * 0.6f * kWheelRadius;
    rear->brakeTorque = (locked ? mass * braking : brakeForce * 0.4f) * kWheelRadius;

    // Traction: the rear wheel must carry the whole pull, both together the whole braking.
    rear->forwardStiffness = 2.2f;
    front->forwardStiffness = 1.6f;
    // Sideways the tyres hold a little more than the steering ever asks (kLateralGripG).
    rear->sidewaysStiffness = grip * (locked ? 0.35f : 1.6f);
    front->sidewaysStiffness = grip * 1.6f;

    // Steering: the full lock at walking pace, less with speed so a turn never asks more sideways
    // grip than the tyres have.
    const float speed = std::abs(v);
    const float wheelbase = 2 * kAxleOffset;
    const float grippy = kLateralGripG * kGravity * grip;
    const float limitDeg =
        speed > 0.5f ? glm::degrees(std::atan(wheelbase * grippy / (speed * speed))) : lock;
    const float yawLimitDeg = speed > 0.5f ? glm::degrees(std::atan(wheelbase * kMaxYawRate / speed)) : lock;
    const bool pushing = std::abs(steer) > std::abs(steerHeld_) && steer * steerHeld_ >= 0;
    steerPushSeconds_ = pushing ? steerPushSeconds_ + dt : 0;
    const float rate = pushing ? kSteerRateStart + kSteerRateRamp * steerPushSeconds_ : kSteerReturnRate;
    steerHeld_ = engine::moveTowards(steerHeld_, steer, rate * dt);
    const float wantedDeg = steerHeld_ * std::min({lock, limitDeg, yawLimitDeg});
    steerDeg_ += (wantedDeg - steerDeg_) * easing(dt, 0.08f);
    front->steerAngle = steerDeg_;

    // Skid: the rear tyre sliding across, or a locked wheel dragged along.
    const engine::Vec3 arm = rear->transform().position() - transform().toWorldPoint(b->centerOfMass());
    const engine::Vec3 rearVelocity = b->velocity() + glm::cross(b->angularVelocity(), arm);
    const float across = std::abs(glm::dot(rearVelocity, transform().right()));
    skidding_ = rear->isGrounded() && speed > 3 && (locked || across > 2.5f || (stop > 0.9f && speed > 8));
}

void MotorbikeController::stabilise(float dt) {
    engine::PhysicsBody* b = body_.get();
    if (!b) return;
    engine::VehicleWheel* front = front_.get();
    engine::VehicleWheel* rear = rear_.get();
    const engine::Transform& t = transform();
    const engine::Vec3 forward = t.forward();
    const engine::Vec3 right = t.right();
    const engine::Vec3 up = t.up();

    // The upright the bike aims for: the ground's normal under its wheels, else the world's up. A tyre
    // whose ray meets a steep face (the back of a car, a wall) is not on the ground.
    engine::Vec3 ground(0);
    int grounded = 0;
    for (engine::VehicleWheel* w : {front, rear}) {
        engine::WheelGroundHit hit;
        if (w && w->groundHit(hit) && hit.normal.y >= kSteepestGroundCos) {
            ground += hit.normal;
            ++grounded;
        }
    }
    const engine::Vec3 wantedUp = grounded > 0 ? glm::normalize(ground) : engine::kUp;

    // Roll is held: whatever the tyres, a kerb or a crash did, the spin about the bike's length is
    // replaced by one that takes the roll back to upright within a fraction of a second.
    engine::Vec3 w = b->angularVelocity();
    const float rollError = angleAbout(forward, up, wantedUp);
    const float rollRate = std::clamp(rollError * kRollResponse, -kMaxRollRate, kMaxRollRate);
    w += forward * (rollRate - glm::dot(w, forward));

    // Pitch follows the suspension on the ground; in the air it eases towards level so the bike lands
    // on its wheels; either way it is held within its limit.
    const float pitchError = angleAbout(right, up, grounded > 0 ? wantedUp : engine::kUp);
    const float pitchRate = glm::dot(w, right);
    const float pitchLimit = glm::radians(grounded > 0 ? kMaxGroundPitchDeg : kMaxAirPitchDeg);
    if (std::abs(pitchError) > pitchLimit) {
        w += right * (pitchError * kRollResponse - pitchRate);
    } else if (grounded == 0) {
        w += right * ((pitchError * kAirPitchResponse - pitchRate) * easing(dt, 0.25f));
    }
    b->setAngularVelocity(w);

    // What the rider sees: the lean a balanced bike would have in this turn, and a small wheelie
    // under hard throttle at low speed.
    const float v = glm::dot(b->velocity(), forward);
    const float yawRate = glm::dot(w, up);
    const float leanWanted =
        grounded > 0 ? std::clamp(glm::degrees(std::atan(v * yawRate / kGravity)), -kMaxLeanDeg, kMaxLeanDeg)
                     : leanDeg_;
    leanDeg_ += (leanWanted - leanDeg_) * easing(dt, 0.12f);
    const float top = finiteClamp(tuning.topSpeedKmh, 10, 400, 140) / kKmhPerMps;
    const bool hard = controlEnabled && throttle > 0.8f && rear && rear->isGrounded();
    const float wheelieWanted = hard ? kMaxWheelieDeg * std::clamp(1 - v / (0.45f * top), 0.0f, 1.0f) : 0.0f;
    wheelieDeg_ += (wheelieWanted - wheelieDeg_) * easing(dt, wheelieWanted > wheelieDeg_ ? 0.25f : 0.15f);

    if (engine::SceneObject* visual = visual_.get()) {
        // Lean about the tyres' line on the road, wheelie about the rear contact.
        const engine::Vec3 pivot(0, 0, -kAxleOffset);
        const engine::Quat turn =
            engine::angleAxis(-leanDeg_, engine::kForward) * engine::angleAxis(-wheelieDeg_, engine::kRight);
        visual->transform().setLocalPosition(pivot - turn * pivot);
        visual->transform().setLocalRotation(turn);
    }
}

void MotorbikeController::onFrame() {
    followTiltChoice();
    updateSounds();
}

void MotorbikeController::followTiltChoice() {
    // The way the phone is held when tilt is chosen is straight ahead, whatever it is.
    if (tiltSteering && !tiltChosen_) engine::Input::zeroTilt();
    tiltChosen_ = tiltSteering;
}

void MotorbikeController::updateSounds() {
    const float top = finiteClamp(tuning.topSpeedKmh, 10, 400, 140);
    const float fraction = std::clamp(std::abs(speedKmh()) / top, 0.0f, 1.3f);
    // Four gears: the note climbs within each and drops a little at each change.
    // Past the top speed (boost) the top gear keeps climbing.
    const float gears = 4;
    const float gear = std::min(std::floor(fraction * gears), gears - 1);
    const float inGear = fraction * gears - gear;
    const float load = controlEnabled ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
    engineRpm_ = 1100 + (fraction < 0.02f ? 0 : (2500 + 5500 * inGear + 400 * gear)) + 600 * load;

    if (engine::SoundEmitter* e = engineSound_.get()) {
        if (e->clip() != engineClip) e->setClip(engineClip);
        if (engineClip) {
            e->setPitch(std::clamp(engineRpm_ / 4000.0f, 0.3f, 3.0f));
            e->setVolume(0.5f + 0.5f * load);
            if (!e->isPlaying() && e->isLive()) e->play();
        }
    }
    if (engine::SoundEmitter* s = skidSound_.get()) {
        if (s->clip() != skidClip) s->setClip(skidClip);
        if (skidClip) {
            if (skidding_ && !s->isPlaying() && s->isLive()) s->play();
            if (!skidding_ && s->isPlaying()) s->stop();
        }
    }
}

void MotorbikeController::onVolumeEnter(const engine::TriggerEvent& event) {
    engine::SceneObject* volume = event.other.get();
    if (!volume) return;
    // Only the bike's own colliders entering count, and a volume already entered by another of them
    // is not reported again.
    std::erase_if(volumesInside_, [](const Inside& i) { return !i.volume; });
    for (Inside& i : volumesInside_) {
        if (i.volume == event.other) {
            ++i.colliders;
            return;
        }
    }
    volumesInside_.push_back({event.other, 1});
    if (onVolumeEntered) onVolumeEntered(*volume);
}

void MotorbikeController::onVolumeExit(const engine::TriggerEvent& event) {
    for (auto it = volumesInside_.begin(); it != volumesInside_.end(); ++it) {
        if (it->volume == event.other) {
            if (--it->colliders <= 0) volumesInside_.erase(it);
            return;
        }
    }
}

}  // namespace kits
