/*
 * Drives the bike through queued keys and device tilt, and checks its sounds and a late change of
 * tuning. RiderTest adds an input system to the world's scene; its tests queue input, run frames
 * so that it is taken up, then read the bike's fields, height or heading. The sound and tuning
 * tests need no input system and set the bike's fields directly, using the silent backend chosen
 * by KitsWorld.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"
#include "engine/input/input_system.h"
#include "kits/chase_camera.h"
#include "kits/rider_input.h"
#include "kits_world.h"

namespace kits::testing {
namespace {

class RiderTest : public KitsWorld {
  protected:
    // The base class is constructed first, so scene already exists when the system is added; the
    // scene takes ownership and input only refers to it.
    RiderTest() : input(scene.addSystem(std::make_unique<engine::InputSystem>())) {}
    engine::InputSystem& input;
};

TEST_F(RiderTest, KeysRideTheBikeResetItAndCycleTheCamera) {
    auto& bike = addBike();
    auto& rider = bike.object().add<RiderInput>();
    engine::SceneObject& cameraObject = scene.createObject("MainCamera");
    auto& camera = cameraObject.add<ChaseCamera>();
    camera.follow(&bike.object());
    rider.camera = &camera;
    run(0.5);

    input.queueKeyDown(engine::Key::W);
    input.queueKeyDown(engine::Key::D);
    input.queueKeyDown(engine::Key::LeftShift);
    // A single 0.02 s frame: throttle and boost must be at full effect at once, while steering has
    // only begun its ramp.
    run(kFrame);
    EXPECT_FLOAT_EQ(bike.throttle, 1);
    EXPECT_TRUE(bike.boost);
    EXPECT_GT(bike.steering, 0);
    EXPECT_LT(bike.steering, 0.2f) << "steering eases in";
    // With the first frame this makes 0.32 s, within which the ramp must reach exactly 1.
    run(0.3);
    EXPECT_FLOAT_EQ(bike.steering, 1);
    input.queueKeyUp(engine::Key::W);
    input.queueKeyUp(engine::Key::D);
    input.queueKeyUp(engine::Key::LeftShift);
    input.queueKeyDown(engine::Key::Down);
    input.queueKeyDown(engine::Key::Space);
    // Also long enough for the steering to ease all the way back to 0 after D is released.
    run(0.3);
    EXPECT_FLOAT_EQ(bike.throttle, 0);
    EXPECT_FLOAT_EQ(bike.brake, 1);
    EXPECT_TRUE(bike.handbrake);
    EXPECT_FALSE(bike.boost);
    EXPECT_FLOAT_EQ(bike.steering, 0);

    const float y = bike.transform().position().y;
    input.queueKeyTap(engine::Key::R);
    input.queueKeyTap(engine::Key::C);
    scene.runFrame(kFrame);
    // The margin allows for the physics step in the same frame: under normal gravity a bike at
    // rest falls about 0.02 * 0.02 * 9.8 = 0.004 m.
    EXPECT_NEAR(bike.transform().position().y, y + MotorbikeController::kResetLift, 0.05f);
    EXPECT_EQ(camera.view(), 1);
}

// Tilt steering adds the device's tilt to the steering input, so keys and a game controller steer in
// either mode, also on a device without a motion sensor (it reads level).
TEST_F(RiderTest, TiltSteeringAddsTheDeviceTiltToTheSteeringInput) {
    struct Row {
        const char* name;
        bool tiltMode;
        float tiltX;     // g, right positive
        float steering;  // -1..1
        bool turnsRight;
    };
    const Row rows[] = {
        {"tilt mode, tipped right", true, 0.3f, 0, true},
        {"tilt mode, no sensor, key right", true, 0, 0.75f, true},
        {"button mode ignores the tilt", false, 0.3f, 0, false},
    };
    // The bikes ride one after another in lanes 200 m apart, and each is destroyed before the next
    // is added.
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.name);
        auto& bike = addBike({200.0f * static_cast<float>(k), 0, 0});
        run(0.5);
        bike.tiltSteering = row.tiltMode;  // chosen while the device lies level: level is straight on
        run(0.1);
        bike.steering = row.steering;
        bike.throttle = 1;
        // z shrinks as x grows to keep the reading near 1 g: 0.3 and -0.95 give a length of about
        // 0.996.
        input.queueTilt({row.tiltX, 0, row.tiltX == 0 ? -1.0f : -0.95f});
        run(3);
        if (row.turnsRight) {
            // headingDeg() runs from -180 to 180, so a turn past 180 degrees would read as
            // negative and fail here.
            EXPECT_GT(headingDeg(bike.transform()), 20) << "it turns right";
        } else {
            EXPECT_NEAR(headingDeg(bike.transform()), 0, 4) << "straight on";
        }
        bike.steering = 0;
        // The input system outlives this bike, so the level reading also gives the next row a
        // level start when it chooses its mode.
        input.queueTilt({0, 0, -1});
        const float heading = headingDeg(bike.transform());
        run(1);
        EXPECT_NEAR(headingDeg(bike.transform()), heading, 4) << "level, no input: straight on";
        scene.destroyNow(bike.object());
    }
}

// Tilt is measured from the way the device is held when tilt steering is chosen.
TEST_F(RiderTest, TiltSteeringLeansFromTheWayTheDeviceWasHeldWhenChosen) {
    auto& bike = addBike();
    run(0.5);
    // Chosen while held upright and a little turned to the left: that is straight on from now.
    const engine::Vec3 rest{-0.17f, -0.98f, 0};
    // No frame runs between this and switching the mode on, so the first frame in tilt mode must
    // already see this reading as the rest position.
    input.queueTilt(rest);
    bike.tiltSteering = true;
    bike.throttle = 1;
    run(1);
    EXPECT_NEAR(headingDeg(bike.transform()), 0, 4) << "held as when chosen: straight on";
    // From about 10 degrees left to about 10 degrees right, so the bike sees roughly 20 degrees of
    // tilt.
    input.queueTilt({0.17f, -0.98f, 0});  // turned right of that rest
    run(3);
    EXPECT_GT(headingDeg(bike.transform()), 20) << "it turns right";
    input.queueTilt(rest);
    const float heading = headingDeg(bike.transform());
    run(1);
    EXPECT_NEAR(headingDeg(bike.transform()), heading, 4) << "back at rest: straight on";
}

// The samples are all zero because the tests look only at isPlaying() and pitch(), not at the
// sound itself.
std::shared_ptr<engine::SoundClip> clip(const char* name) {
    return engine::SoundClip::fromSamples(name, std::vector<std::int16_t>(1000), 1, 1000);
}

TEST_F(KitsWorld, EngineNoteRisesWithSpeedAndTheTyresSkidUnderTheHandbrake) {
    // Facing +z from z = -1500 leaves 3500 m of ground ahead for the long full-throttle run.
    auto& bike = addBike({0, 0, -1500});
    bike.engineClip = clip("Engine");
    bike.skidClip = clip("Skid");
    auto* engineSound =
        bike.object().transform().childNamed("EngineSound")->object().get<engine::SoundEmitter>();
    auto* skidSound = bike.object().transform().childNamed("SkidSound")->object().get<engine::SoundEmitter>();
    run(0.5);
    ASSERT_TRUE(engineSound->isPlaying());
    EXPECT_FALSE(skidSound->isPlaying());
    const float idle = engineSound->pitch();
    bike.throttle = 1;
    run(0.5);
    const float pulling = engineSound->pitch();
    EXPECT_GT(pulling, idle);
    run(30);
    EXPECT_GT(engineSound->pitch(), pulling) << "higher at speed";

    bike.throttle = 0;
    bike.handbrake = true;
    // Checked soon after the handbrake goes on, while the bike still has the speed to skid.
    run(0.3);
    EXPECT_TRUE(bike.skidding());
    EXPECT_TRUE(skidSound->isPlaying());
    run(10);
    EXPECT_FALSE(skidSound->isPlaying()) << "quiet once stopped";
}

TEST_F(KitsWorld, WithoutClipsTheBikeIsSilent) {
    auto& bike = addBike();
    run(0.5);
    // Full throttle, so the silence comes from the absent clips and not from an idle engine.
    bike.throttle = 1;
    run(1);
    for (const char* name : {"EngineSound", "SkidSound"}) {
        EXPECT_FALSE(
            bike.object().transform().childNamed(name)->object().get<engine::SoundEmitter>()->isPlaying());
    }
}

TEST_F(KitsWorld, ATuningSetAfterTheBikeIsBuiltIsTaken) {
    engine::SceneObject& root = scene.createObject("Player");
    // Added without the creation batch that addBike() uses, so the bike builds itself with the
    // default tuning before the new values are set.
    auto& bike = root.add<MotorbikeController>();
    bike.tuning.massKg = 400;
    bike.tuning.topSpeedKmh = 60;
    run(1);
    EXPECT_FLOAT_EQ(bike.body()->mass(), 400);
    EXPECT_GT(bike.transform().up().y, 0.999f);
    bike.throttle = 1;
    run(15);
    // 54 is 90 % of the new 60 km/h top speed, the same share the bike's own speed test asks for.
    EXPECT_GT(bike.speedKmh(), 54);
    EXPECT_LE(bike.speedKmh(), 60);
}

}  // namespace
}  // namespace kits::testing
