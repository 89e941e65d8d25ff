#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/rotation.h"
#include "kits_world.h"

namespace kits::testing {
namespace {

// The worst the bike did over a run: the least upright it stood and the fastest it went.
struct Watch {
    // An upright bike has an up.y of 1, the largest possible, so the first sample can only lower
    // it.
    float leastUpright = 1;
    // Starting at 0 means that riding backwards, a negative speed, leaves no trace here.
    float fastestKmh = 0;
    void see(const MotorbikeController& bike) {
        leastUpright = std::min(leastUpright, bike.transform().up().y);
        fastestKmh = std::max(fastestKmh, bike.speedKmh());
    }
};

class BikeTest : public KitsWorld {
  protected:
    // Full throttle until the speed is reached (or the time is up); true when it was reached.
    bool speedUpTo(MotorbikeController& bike, float kmh, double limit = 20) {
        // The throttle is closed again whether or not the speed was reached. The speed is compared
        // once more at the end because runWhile also stops when the time is up.
        bike.throttle = 1;
        runWhile(limit, [&] { return bike.speedKmh() < kmh; });
        bike.throttle = 0;
        return bike.speedKmh() >= kmh;
    }
    // Holds the speed with a simple throttle rule for the given time, watching the bike.
    void holdSpeed(MotorbikeController& bike, float kmh, double seconds, Watch& watch) {
        for (int i = 0; i < frames(seconds); ++i) {
            // Throttle in proportion to the speed still missing, full from about 3.3 km/h below.
            // The brake is not touched, so a bike that is too fast just coasts down.
            bike.throttle = std::clamp((kmh - bike.speedKmh()) * 0.3f, 0.0f, 1.0f);
            run(kFrame);
            watch.see(bike);
        }
    }
};

TEST_F(BikeTest, ReachesNinetyPercentOfItsTopSpeedOnAFlatStraightAndNoMore) {
    struct Row {
        const char* name;
        BikeTuning tuning;
    };
    const std::vector<Row> rows = {
        {"slow heavy bike", {100, 4, 8, 30, 1, 300}},
        {"default bike", {}},
        {"fast light bike", {220, 9, 10, 28, 1.1f, 180}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's index gives x = -20, 0 or 20. Starting at z = -1500 leaves 3500 m of the 4 km
        // road ahead for the long run.
        auto& bike = addBike({static_cast<float>(&row - rows.data()) * 20 - 20, 0, -1500}, 0, row.tuning);
        run(0.5);
        Watch watch;
        bike.throttle = 1;
        // Counts frames, not seconds; the watch samples inside the condition, before each frame.
        const int toNinety = runWhile(60, [&] {
            watch.see(bike);
            return bike.speedKmh() < 0.9f * row.tuning.topSpeedKmh;
        });
        run(20);
        watch.see(bike);
        std::printf("%s: 90 %% of %.0f km/h after %.1f s, %.1f km/h after 20 s more\n", row.name,
                    row.tuning.topSpeedKmh, toNinety * kFrame, bike.speedKmh());
        // Tested after the further 20 s, so the bike has to hold the speed and not just touch it.
        EXPECT_GE(bike.speedKmh(), 0.9f * row.tuning.topSpeedKmh);
        EXPECT_LE(watch.fastestKmh, row.tuning.topSpeedKmh);
        EXPECT_GT(watch.leastUpright, 0.99f);
        EXPECT_NEAR(bike.transform().position().x, static_cast<float>(&row - rows.data()) * 20 - 20, 0.5f)
            << "it runs straight";
        scene.destroyNow(bike.object());
    }
}

TEST_F(BikeTest, StaysUprightThroughARightAngleTurnAtFortyKmh) {
    // The sign mirrors the whole test: multiplied by side, a left turn's heading and lean come out
    // positive like a right turn's.
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        auto& bike = addBike({side * 50, 0, 0});
        run(0.5);
        ASSERT_TRUE(speedUpTo(bike, 40));
        Watch watch;
        float mostLean = 0;
        bike.steering = side;
        const float start = headingDeg(bike.transform());
        const int n = runWhile(10, [&] {
            bike.throttle = std::clamp((40 - bike.speedKmh()) * 0.3f, 0.0f, 1.0f);
            watch.see(bike);
            mostLean = std::max(mostLean, side * bike.leanDeg());
            // For the left turn the heading runs from 0 to -90, and -1 * (-90 - 0) = 90 ends it.
            return side * (headingDeg(bike.transform()) - start) < 90;
        });
        bike.steering = 0;
        // A second watch for the way out of the turn, where the bike rights itself; the two are
        // joined in the check below.
        Watch after;
        holdSpeed(bike, 40, 2, after);
        std::printf("90 degree turn at 40 km/h: %.2f s, lean %.0f degrees\n", n * kFrame, mostLean);
        EXPECT_LT(n * kFrame, 4) << "it turns";
        EXPECT_GT(mostLean, 15) << "it leans into the turn";
        EXPECT_LE(mostLean, MotorbikeController::kMaxLeanDeg + 0.1f);
        EXPECT_GT(std::min(watch.leastUpright, after.leastUpright), 0.99f) << "the body stays upright";
        EXPECT_GT(bike.speedKmh(), 30);
        EXPECT_NEAR(std::abs(bike.leanDeg()), 0, 5) << "it stands up again out of the turn";
        scene.destroyNow(bike.object());
    }
}

TEST_F(BikeTest, RidesOverARampAndLandsOnItsWheels) {
    // A 12 degree ramp 6 m long, rising to 1.25 m.
    engine::SceneObject& ramp = scene.createObject("Ramp");
    // Tilted about its centre, the ramp's far end rises 3 * sin(12) = 0.62 m. With the upper face
    // 0.2 m above the middle, the top edge is at 0.43 + 0.62 + 0.20 = 1.25 m and the near edge is
    // level with the road, so the wheels meet no step.
    ramp.transform().setPositionAndRotation({0, 0.43f, 60}, engine::angleAxis(-12, engine::kRight));
    ramp.add<engine::BoxCollider>(Vec3(4, 0.4f, 6));
    auto& bike = addBike({0, 0, 0});
    run(0.5);
    ASSERT_TRUE(speedUpTo(bike, 60));
    Watch watch;
    float highest = 0;
    bool flew = false;
    for (int i = 0; i < frames(6); ++i) {
        bike.throttle = std::clamp((60 - bike.speedKmh()) * 0.3f, 0.0f, 1.0f);
        run(kFrame);
        watch.see(bike);
        highest = std::max(highest, bike.transform().position().y);
        // The ramp ends near z = 63, so a bike more than 0.5 m up beyond 64 has nothing under it.
        flew = flew || (bike.transform().position().z > 64 && bike.transform().position().y > 0.5f);
    }
    std::printf("ramp at 60 km/h: highest %.2f m, least upright %.3f\n", highest, watch.leastUpright);
    EXPECT_TRUE(flew) << "it left the ramp";
    EXPECT_GT(bike.transform().position().z, 100) << "it rode on";
    // 0.9 allows a tilt of about 26 degrees in flight; the next check wants it almost exactly
    // upright at the end.
    EXPECT_GT(watch.leastUpright, 0.9f) << "it never tipped far";
    EXPECT_GT(bike.transform().up().y, 0.999f) << "it stands on its wheels again";
    EXPECT_NEAR(bike.transform().position().x, 0, 1);
    EXPECT_GT(bike.speedKmh(), 45);
}

// A knock on the nose (riding into the back of a car strikes the collider above the centre of mass)
// kicks the bike's nose up: on the road it must not rear up the car's back, in the air it must not
// flip over backwards.
TEST_F(BikeTest, AKnockOnTheNoseNeitherRearsItUpNorFlipsItOver) {
    struct Row {
        const char* name;
        float height;         // metres above the road at the knock
        float kickPerSecond;  // radians a second of nose-up spin the knock adds, each frame it lasts
        double seconds;       // how long it lasts (a bike pushing on against a car: a while)
        float mostPitchDeg;   // the most nose-up pitch allowed
    };
    // On the road the knock lasts 25 frames of 0.6 each, 15 radians a second in all if nothing
    // resisted. In the air its duration is 0, so only the first frame gets the single kick of 8.
    for (const Row& row : {Row{"on the road", 0, 0.6f, 0.5, 25}, Row{"in the air", 30, 8, 0, 55}}) {
        SCOPED_TRACE(row.name);
        // From 30 m, the 1.5 s watched are too short for the bike to fall to the road, so the
        // wheels cannot help it.
        auto& bike = addBike({0, row.height, 0});
        if (row.height == 0) {
            run(0.5);
            ASSERT_TRUE(speedUpTo(bike, 30));
            bike.throttle = 1;
        }
        float most = 0;
        for (int i = 0; i < frames(1.5); ++i) {
            if (i == 0 || i < frames(row.seconds)) {
                // Read anew each frame, as the bike may turn. Turning negatively about its right
                // side lifts the nose.
                const Vec3 side = bike.transform().right();
                bike.body()->setAngularVelocity(bike.body()->angularVelocity() - side * row.kickPerSecond);
            }
            run(kFrame);
            // The height of the forward direction is the sine of the pitch: 0.5 means 30 degrees.
            // The clamp keeps rounding just past 1 from making asin return NaN.
            most = std::max(most,
                            glm::degrees(std::asin(std::clamp(bike.transform().forward().y, -1.0f, 1.0f))));
        }
        std::printf("knock %s: pitched up %.1f degrees at most\n", row.name, most);
        EXPECT_GT(most, 5) << "the knock is felt";
        EXPECT_LT(most, row.mostPitchDeg);
        // The pitch reads the same for a bike on its back, so this tells the two apart.
        EXPECT_GT(bike.transform().up().y, 0.8f) << "the right way up";
        scene.destroyNow(bike.object());
    }
}

TEST_F(BikeTest, StopsFromFiftyKmhUnderFullBrakeWithinFourteenMetres) {
    auto& bike = addBike();
    run(0.5);
    ASSERT_TRUE(speedUpTo(bike, 50));
    const Vec3 from = bike.transform().position();
    const float v0 = bike.speedKmh();
    bike.brake = 1;
    Watch watch;
    // Stops at 0.5 km/h and not at 0, which leaves out the last crawl and the reversing that
    // follows.
    const int n = runWhile(10, [&] {
        watch.see(bike);
        return bike.speedKmh() > 0.5f;
    });
    const float distance = glm::distance(from, bike.transform().position());
    std::printf("full brake from %.1f km/h: %.2f m in %.2f s\n", v0, distance, n * kFrame);
    // 50 km/h is 13.9 m/s, so stopping within 14 m takes about 7 m/s² on average; the 5 m below
    // rules out more than about 19.
    EXPECT_LT(distance, 14);
    EXPECT_GT(distance, 5) << "no wall-like stop";
    EXPECT_GT(watch.leastUpright, 0.99f);
    // Held on, the brake then reverses slowly.
    run(4);
    // A negative speed is backwards, so it must be reversing, but no faster than 13 km/h.
    EXPECT_LT(bike.speedKmh(), -2);
    EXPECT_GT(bike.speedKmh(), -13);
}

TEST_F(BikeTest, IgnoresItsInputsWhileControlIsOff) {
    auto& bike = addBike();
    run(0.5);
    bike.controlEnabled = false;
    // Everything is asked for at once, so any input that slipped through would move the bike or
    // drain the reserve.
    bike.throttle = 1;
    bike.steering = 1;
    bike.boost = true;
    run(2);
    EXPECT_LT(std::abs(bike.speedKmh()), 0.5f) << "no drive from a standstill";
    EXPECT_FLOAT_EQ(bike.boostReserve(), MotorbikeController::kBoostMax);

    // Under way, it coasts straight and brakes gently.
    bike.controlEnabled = true;
    bike.steering = 0;
    bike.boost = false;
    // Control has to be on for this, or the throttle would be ignored and the speed not reached.
    ASSERT_TRUE(speedUpTo(bike, 60));
    bike.throttle = 1;
    bike.steering = -1;
    // The brake stays released, so the slowing measured below cannot come from the rider's input.
    bike.brake = 0;
    bike.controlEnabled = false;
    const float heading = headingDeg(bike.transform());
    const float v0 = bike.speedKmh();
    run(1);
    const float slowed = v0 - bike.speedKmh();
    EXPECT_GT(slowed, 1) << "it slows";
    EXPECT_LT(slowed, 15) << "gently, not a full stop";
    EXPECT_NEAR(headingDeg(bike.transform()), heading, 1) << "steering ignored";
    run(10);
    EXPECT_LT(bike.speedKmh(), 0.5f) << "it comes to rest";
    // The brake held by a rider goes on into reverse; the braking without control must end at
    // rest.
    EXPECT_GT(bike.speedKmh(), -0.5f) << "and does not reverse";
}

TEST_F(BikeTest, BoostDrainsWhileUsedAndRefillsSlowly) {
    auto& bike = addBike({0, 0, -1500});
    run(0.5);
    bike.throttle = 1;
    bike.boost = true;
    run(2);
    EXPECT_NEAR(bike.boostReserve(), 100 - 2 * MotorbikeController::kBoostDrainPerSecond, 1);
    // Far longer than the reserve lasts, so it has to stop at exactly 0 and not go below.
    run(10);
    EXPECT_FLOAT_EQ(bike.boostReserve(), 0);
    bike.boost = false;
    run(4);
    // Counted from an empty reserve, so the refill must start almost as soon as boost is let go.
    EXPECT_NEAR(bike.boostReserve(), 4 * MotorbikeController::kBoostRefillPerSecond, 0.5f);
    run(60);
    EXPECT_FLOAT_EQ(bike.boostReserve(), MotorbikeController::kBoostMax);
}

TEST_F(BikeTest, BoostPullsHarderAndGoesFasterThanTheTopSpeed) {
    // Both ride side by side through the same frames with the same tuning, 10 m apart, so boost
    // alone explains the difference.
    auto& plain = addBike({-5, 0, -1500});
    auto& boosted = addBike({5, 0, -1500});
    run(0.5);
    plain.throttle = boosted.throttle = 1;
    boosted.boost = true;
    run(3);  // within the reserve's 4 s
    EXPECT_GT(boosted.speedKmh(), plain.speedKmh() + 5);
    EXPECT_GT(boosted.boostReserve(), 0);
}

TEST_F(BikeTest, ResetStandsItUprightOneAndAHalfHigherAndStill) {
    auto& bike = addBike({3, 0, 4});
    run(0.5);
    ASSERT_TRUE(speedUpTo(bike, 30));
    // Knocked over and spinning.
    bike.transform().setRotation(engine::angleAxis(80, engine::kForward) *
                                 engine::angleAxis(30, engine::kUp));
    bike.body()->setAngularVelocity({1, 2, 3});
    // Taken after the bike is knocked over and just before the reset, as the lift is measured from
    // there.
    const Vec3 before = bike.transform().position();
    bike.resetUpright();
    EXPECT_NEAR(bike.transform().position().y, before.y + MotorbikeController::kResetLift, 1e-4f);
    EXPECT_NEAR(bike.transform().position().x, before.x, 1e-4f);
    EXPECT_NEAR(bike.transform().position().z, before.z, 1e-4f);
    // A rotation and its negated quaternion are the same, hence the absolute value. Matching the
    // identity means that the 30 degree heading is cleared along with the lean.
    EXPECT_NEAR(std::abs(glm::dot(bike.transform().rotation(), engine::identityRotation())), 1, 1e-5f);
    // No frame has run since the reset, so gravity has added nothing and the speeds can be
    // compared exactly.
    EXPECT_EQ(bike.body()->velocity(), Vec3(0));
    EXPECT_EQ(bike.body()->angularVelocity(), Vec3(0));
    run(2);
    EXPECT_GT(bike.transform().up().y, 0.999f) << "it lands on its wheels";
    EXPECT_LT(std::abs(bike.speedKmh()), 1);
    EXPECT_NEAR(bike.transform().position().y, 0, 0.02f) << "its origin, where the tyres meet the road";
}

TEST_F(BikeTest, ReportsAWaterVolumeOnceWithItsTag) {
    // The water fills z from 30 to 50 and the zone z from 14 to 16, so the bike meets the zone
    // first.
    addBox("Water", "Respawn", {0, 0, 40}, {30, 4, 20});
    addBox("Zone", "BrakeZone", {0, 0, 15}, {30, 4, 2});

    auto& bike = addBike();
    std::vector<std::string> reports;
    bike.onVolumeEntered = [&](engine::SceneObject& volume) {
        reports.push_back(volume.name() + "/" + volume.tag());
    };
    run(0.5);
    bike.throttle = 1;
    runWhile(10, [&] { return bike.transform().position().z < 40; });
    bike.throttle = 0;
    bike.brake = 1;
    run(3);  // stands in the water
    // Comparing the whole list proves the order, and that three seconds inside the water add no
    // further report.
    EXPECT_EQ(reports, (std::vector<std::string>{"Zone/BrakeZone", "Water/Respawn"}));
    EXPECT_EQ(bike.object().tag(), "Player");
    EXPECT_EQ(bike.object().transform().childNamed("Collider")->object().tag(), "Player_collider");

    // Taken out and ridden in again: a second report.
    bike.teleport({0, 0, 70}, engine::angleAxis(180, engine::kUp));
    run(0.5);
    // The teleport itself must not report anything, or the third report below would prove nothing.
    ASSERT_EQ(reports.size(), 2u);
    bike.brake = 0;
    bike.throttle = 1;
    // Stops 5 m inside the water's far edge, well short of the zone, so only the water can add a
    // report.
    runWhile(10, [&] { return bike.transform().position().z > 45; });
    run(0.2);
    EXPECT_EQ(reports.size(), 3u);
}

}  // namespace
}  // namespace kits::testing

namespace kits::testing {
namespace {

// Steering at town speed, as a rider's key presses it: a light tap moves the bike over about a lane,
// a held key turns a street corner, and nothing in between throws it across the road.
class LowSpeedSteering : public BikeTest {
  protected:
    struct Result {
        float headingDeg;     // turned, two seconds after the press began
        float soonM;          // moved across its first heading, 1.5 s after the press began
        float sidewaysM;      // the same, three seconds after the press began
        float turn90Seconds;  // holding on: seconds to turn a right angle (0: never within 5 s)
    };
    // At 20 km/h on a straight, D pressed for `pressSeconds` (or held for good with a negative value).
    Result press(float pressSeconds, float x) {
        auto& bike = addBike({x, 0, -1000});
        run(0.5);
        EXPECT_TRUE(speedUpTo(bike, 20));
        const Vec3 start = bike.transform().position();
        const Vec3 across = bike.transform().right();
        const float heading0 = headingDeg(bike.transform());
        Result r{0, 0, 0, 0};
        const int total = frames(pressSeconds < 0 ? 5 : 3);
        for (int i = 0; i < total; ++i) {
            const double t = i * kFrame;
            bike.steering = pressSeconds < 0 || t < pressSeconds ? 1.0f : 0.0f;
            bike.throttle = std::clamp((20 - bike.speedKmh()) * 0.3f, 0.0f, 1.0f);
            run(kFrame);
            float turned = headingDeg(bike.transform()) - heading0;
            if (turned < -180) turned += 360;
            if (i + 1 == frames(2)) r.headingDeg = turned;
            if (i + 1 == frames(1.5)) r.soonM = glm::dot(bike.transform().position() - start, across);
            if (pressSeconds < 0 && r.turn90Seconds == 0 && turned >= 90) r.turn90Seconds = (i + 1) * kFrame;
        }
        r.sidewaysM = glm::dot(bike.transform().position() - start, across);
        std::printf(
            "press %.2f s at 20 km/h: %.1f degrees after 2 s, %.2f m across after 1.5 s, %.2f m after "
            "3 s, 90 degrees in %.2f s\n",
            pressSeconds, r.headingDeg, r.soonM, r.sidewaysM, r.turn90Seconds);
        scene.destroyNow(bike.object());
        return r;
    }
};

TEST_F(LowSpeedSteering, ATapChangesLaneAndAHeldKeyTurnsACorner) {
    const Result tap = press(0.15f, -200);
    EXPECT_GT(tap.sidewaysM, 1.5f) << "a tap moves the bike over";
    EXPECT_LT(tap.sidewaysM, 5) << "by about a lane";
    const Result longer = press(0.7f, 0);
    EXPECT_LT(longer.headingDeg, 50) << "0.7 s of steering is no U-turn";
    EXPECT_LT(longer.soonM, 5.5f) << "nor a ride onto the lawn before the rider can answer";
    const Result held = press(-1, 200);
    EXPECT_GT(held.turn90Seconds, 1.2f) << "a corner takes a moment";
    EXPECT_LT(held.turn90Seconds, 2.5f) << "but a held key turns it";
}

}  // namespace
}  // namespace kits::testing
