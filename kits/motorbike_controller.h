#pragma once
// The player's bike: an arcade two-wheeler on one physics body and two wheel colliders. The body's
// roll is held to the ground under it (so it never falls over on its own) and its pitch is left to
// the suspension, levelled gently in the air; the lean into a turn and a small wheelie under hard
// throttle are drawn by turning the "Visual" child. Inputs are public fields the game (or
// RiderInput) writes; the bike reads them in its physics step. The body's mass and the wheels'
// springs follow tuning.massKg (a change is picked up at the next physics step).
//
// Object tree: the root carries this component and is tagged "Player". On creation the controller
// adds what is missing, each on the root's layer: a PhysicsBody on the root (interpolated for
// drawing), a child "Collider" with a capsule, tagged "Player_collider", children "FrontWheel" and
// "RearWheel" with VehicleWheel components, a child "Visual" (put the bike's look under it) and
// children "EngineSound" and "SkidSound". Objects already there under those names are used as they
// are.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Collider;
class PhysicsBody;
class SceneObject;
class SoundClip;
class SoundEmitter;
class VehicleWheel;
}  // namespace engine

namespace kits {

// What makes one bike differ from another.
struct BikeTuning {
    float topSpeedKmh = 140;     // km/h on a flat road at full throttle without boost, 10..400
    float accelerationMps2 = 6;  // m/s^2 from standstill at full throttle, > 0
    float brakingMps2 = 9;       // m/s^2 at full brake on dry road, > 0
    float steeringLockDeg = 32;  // degrees of front wheel at full steering and walking pace, 1..60
    float grip = 1;              // 0..1+ : scales sideways tyre grip (1 = road tyre)
    float massKg = 220;          // bike and rider, kilograms, > 0
};

class MotorbikeController : public engine::Component {
  public:
    static constexpr float kBoostMax = 100;            // reserve units
    static constexpr float kBoostDrainPerSecond = 25;  // reserve units a second while boosting
    static constexpr float kBoostRefillPerSecond = 5;  // reserve units a second while not boosting
    static constexpr float kBoostSpeedFactor = 1.3f;   // top speed and pull while boosting
    static constexpr float kResetLift = 1.5f;          // metres above the current position
    static constexpr float kMaxLeanDeg = 40;           // degrees of visible lean at most
    static constexpr float kMaxWheelieDeg = 8;         // degrees the front lifts at most

    BikeTuning tuning;

    // Rider inputs, read every physics step.
    float throttle = 0;      // 0..1
    float brake = 0;         // 0..1: brakes, and reverses slowly once stopped
    float steering = 0;      // -1 (left) .. 1 (right)
    bool handbrake = false;  // locks the rear wheel
    bool boost = false;      // extra pull and top speed while the reserve lasts
    // Steering also comes from the device tilt: how far it leans right of the way it was held when this
    // turned on (engine::Input::tiltSideways, g), full lock at 0.4 g, added to `steering` (keys and
    // game controllers steer in either mode).
    bool tiltSteering = false;
    bool controlEnabled = true;  // false: inputs ignored, the bike coasts and brakes gently

    // Sounds; null clips are silent. The engine note loops with its pitch following engine speed,
    // the skid plays while a tyre slides.
    std::shared_ptr<engine::SoundClip> engineClip;
    std::shared_ptr<engine::SoundClip> skidClip;

    // Raised once each time the bike's collider enters a trigger volume.
    std::function<void(engine::SceneObject& volume)> onVolumeEntered;

    float boostReserve() const { return boostReserve_; }  // 0..100
    // Upright in the world's default orientation, kResetLift metres above where it is, still.
    void resetUpright();
    void teleport(const engine::Vec3& position, const engine::Quat& rotation);

    float speedKmh() const;  // along the bike's heading; negative when reversing
    engine::PhysicsBody* body() const;
    float leanDeg() const { return leanDeg_; }        // visible lean, positive to the right
    float wheelieDeg() const { return wheelieDeg_; }  // visible front lift
    float engineRpm() const { return engineRpm_; }    // revolutions a minute of the engine note
    bool skidding() const { return skidding_; }

    void onCreate() override;
    void onSceneStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onVolumeEnter(const engine::TriggerEvent& event) override;
    void onVolumeExit(const engine::TriggerEvent& event) override;

  private:
    void build();
    void applyMass();
    void drive(float dt);
    void stabilise(float dt);
    void updateSounds();
    void followTiltChoice();  // zeroes the tilt when tiltSteering turns on

    engine::Ref<engine::PhysicsBody> body_;
    engine::Ref<engine::VehicleWheel> front_;
    engine::Ref<engine::VehicleWheel> rear_;
    engine::Ref<engine::SceneObject> visual_;
    engine::Ref<engine::SoundEmitter> engineSound_;
    engine::Ref<engine::SoundEmitter> skidSound_;
    float boostReserve_ = kBoostMax;
    float appliedMassKg_ = 0;
    float leanDeg_ = 0;
    float wheelieDeg_ = 0;
    float engineRpm_ = 0;
    float steerDeg_ = 0;
    float steerHeld_ = 0;         // steering as built up so far, -1..1
    float steerPushSeconds_ = 0;  // seconds the steering has been pushed further out
    bool skidding_ = false;
    bool tiltChosen_ = false;  // tiltSteering as last seen
    struct Inside {
        engine::Ref<engine::SceneObject> volume;
        int colliders = 0;  // of the bike's colliders in it now
    };
    std::vector<Inside> volumesInside_;
};

}  // namespace kits
