// Calculation modes by distance and tier with their counters and body states, the ground-ray budget,
// and the road alignment of vehicles on their lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/interpolation.h"
#include "engine/core/scene_object.h"
#include "tests/support/expect_near.h"
#include "tests/traffic/rails_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;
using engine::testing::expectNear;
using Probe = TrafficLaneManagerProbe;

// One lane along +X, 2 m above the road surface; one vehicle on it, counted in mode 3 (spawned with
// nobody watching), and a monitored transform at the lane's start.
struct DetailWorld : RailsWorld {
    // The vehicle is spawned before the monitored transform is added, which is why it starts out
    // counted in mode 3. Progress 0.5 on the 300 m lane puts it at x = 150.
    explicit DetailWorld(int tier = 1) {
        manager->CachedGraphicsTier = tier;
        AddRoad();
        AddLane(0, {0, 2, 0}, {300, 2, 0});
        id = SpawnAt(0, 0, 0.5f);
        AddAnchor({0, 2, 0});
    }
    // The place passed in shares its y and z with the monitored transform at x = 0, so x is the
    // distance in metres. The result is the number of seconds until the next check.
    float Classify(float x) { return manager->UpdateAICalculationMode(*Entry(id), Lane(0, 0), {x, 2, 0}); }
    // The array is rebuilt on each call, so it reads the counters as they are now. The mode must
    // be 0 to 3; the index is not checked.
    int Counter(int mode) {
        const int counters[] = {manager->CalcMode0Count, manager->CalcMode1Count, manager->CalcMode2Count,
                                manager->CalcMode3Count};
        return counters[mode];
    }
    // True only if every front and rear wheel collider is enabled, so false means at least one is
    // off, not necessarily all.
    bool WheelCollidersOn() {
        const AICarHandler& handler = *Vehicle(id).CarHandler;
        bool on = true;
        for (auto& wheel : handler.Config.FrontWheels) on = on && wheel->enabled();
        for (auto& wheel : handler.Config.RearWheels) on = on && wheel->enabled();
        return on;
    }
    int id = 0;
};

struct ModeCase {
    int tier;
    float distance;  // metres from the monitored transform
    int mode;
    float nextCheck;         // seconds, on its lane
    float nextCheckOffLane;  // seconds
};
std::string describe(const ModeCase& c) {
    // Tenths of a metre keep the decimal point out of the name, since test names take only
    // letters, digits and underscores: tier 1 at 31.5 m becomes Tier1At315. Two cases of one tier
    // must differ in this number, or their names clash.
    return "Tier" + std::to_string(c.tier) + "At" + std::to_string(static_cast<int>(c.distance * 10));
}
// googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ModeCase.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << "tier " << c.tier << " at " << c.distance << " m: mode " << c.mode;
}

class Modes : public ::testing::TestWithParam<ModeCase> {};

// Each case runs twice in a fresh world, once on the lane and once off it, because the same mode
// gives different body states and check intervals in the two situations.
TEST_P(Modes, FollowTheDistanceAndTierWithTheirBodyStates) {
    const ModeCase& c = GetParam();
    for (bool onLane : {true, false}) {
        SCOPED_TRACE(onLane ? "on its lane" : "off its lane");
        DetailWorld world(c.tier);
        // Must be set before classifying: the flag decides both the interval returned and whether
        // the body is left to physics.
        world.Vehicle(world.id).IsOnRoad = onLane;
        EXPECT_EQ(world.Classify(c.distance), onLane ? c.nextCheck : c.nextCheckOffLane);
        EXPECT_EQ(world.Entry(world.id)->CalculationMode, c.mode);
        // The vehicle starts in the count of mode 3, so all four counters are checked: a move to
        // mode 0 has to take one from mode 3 as well as add one to mode 0.
        for (int m = 0; m < 4; ++m) EXPECT_EQ(world.Counter(m), m == c.mode ? 1 : 0) << "mode " << m;

        engine::PhysicsBody& body = world.Body(world.id);
        // Off its lane and in modes 0 to 2, the vehicle is driven by physics: not kinematic, with
        // gravity and wheel colliders on. In mode 3 it is kinematic whether on its lane or not.
        const bool offLaneNear = !onLane && c.mode < 3;
        EXPECT_EQ(body.isKinematic(), !offLaneNear);
        EXPECT_EQ(body.useGravity(), offLaneNear);
        EXPECT_EQ(world.WheelCollidersOn(), offLaneNear);
        EXPECT_EQ(body.interpolate(), c.mode == 0);
        // On its lane a vehicle collides only in modes 0 and 1, off it in mode 2 as well. At tier
        // 1 and 142 m, collisions are therefore off on the lane and on beside it.
        EXPECT_EQ(body.detectCollisions(), offLaneNear || c.mode < 2);
        if (c.mode == 3) {
            expectNear(body.transform().position(), world.manager->DespawnCarPosition);
        } else if (onLane) {
            // Snapped at once onto the ground under its place, facing along the lane.
            expectNear(body.transform().position(), {c.distance, 0, 0}, 1e-3f);
            expectNear(body.transform().forward(), {1, 0, 0}, 1e-3f);
        }

        // Checked again in the same place: the mode and the counters stay.
        EXPECT_EQ(world.Classify(c.distance), onLane || c.mode == 3 ? c.nextCheck : c.nextCheckOffLane);
        EXPECT_EQ(world.Entry(world.id)->CalculationMode, c.mode);
        EXPECT_EQ(world.Counter(c.mode), 1);
    }
}

// The distances sit in pairs on either side of each mode change: at tier 1 between 31.5 and 31.7,
// 141 and 142, 199 and 201 m. They fit limits on the squared distance of 1000, 20000 and 40000,
// with a third of each at tier 0: 1000 / 3 is 333.3, whose root of 18.26 lies between 18.2 and
// 18.3. Moving a limit means moving its pair.
INSTANTIATE_TEST_SUITE_P(
    LevelOfDetail, Modes,
    ::testing::Values(ModeCase{1, 10, 0, 5.0f, 5.0f}, ModeCase{1, 31.5f, 0, 5.0f, 5.0f},
                      ModeCase{1, 31.7f, 1, 0.05f, 3.0f}, ModeCase{1, 141, 1, 0.05f, 3.0f},
                      ModeCase{1, 142, 2, 0.2f, 3.0f}, ModeCase{1, 199, 2, 0.2f, 3.0f},
                      ModeCase{1, 201, 3, 0.5f, 0.5f}, ModeCase{0, 18.2f, 0, 5.0f, 5.0f},
                      ModeCase{0, 18.3f, 1, 0.05f, 3.0f}, ModeCase{0, 81.5f, 1, 0.05f, 3.0f},
                      ModeCase{0, 81.7f, 2, 0.2f, 3.0f}, ModeCase{0, 115.3f, 2, 0.2f, 3.0f},
                      ModeCase{0, 115.5f, 3, 0.5f, 0.5f}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return describe(info.param); });

class LevelOfDetail : public ::testing::Test, public DetailWorld {};

TEST_F(LevelOfDetail, ModeChangesMoveTheVehicleBetweenCounters) {
    // Includes jumps that skip modes, from 3 straight to 0 and from 0 to 2, so the counters cannot
    // rely on passing through neighbouring modes.
    const float path[] = {10, 50, 170, 250, 10, 170};
    const int modes[] = {0, 1, 2, 3, 0, 2};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Classify(path[i]);
        EXPECT_EQ(Entry(id)->CalculationMode, modes[i]);
        EXPECT_EQ(Counter(0) + Counter(1) + Counter(2) + Counter(3), 1);
        EXPECT_EQ(Counter(modes[i]), 1);
    }
    // A monitored object destroyed since (an old bike) is nowhere; without any, everything is far.
    Classify(10);
    // The vehicle has just been put in mode 0, and the next call passes the very place of the
    // destroyed object, so mode 3 can only come from that object being ignored.
    scene.destroyNow(manager->TrafficMonitoredTransforms[0]->object());
    Classify(0);
    EXPECT_EQ(Entry(id)->CalculationMode, 3);
    Frames(30);
    EXPECT_EQ(Entry(id)->CalculationMode, 3);
}

TEST_F(LevelOfDetail, FarBodiesAreParkedOrLeftWhereTheyAre) {
    Classify(10);
    manager->TrafficActionWhenFar = ActionWhenFar::DisableVehicleObject;
    Classify(250);
    expectNear(Body(id).transform().position(), {10, 0, 0}, 1e-3f);
    EXPECT_TRUE(Body(id).isKinematic());
    EXPECT_FALSE(Body(id).detectCollisions());
    // With this action the scene object stays active; the body is only made kinematic and stops
    // detecting collisions, at the place where it last stood.
    EXPECT_TRUE(Vehicle(id).VehicleObj->activeInTree());

    Classify(10);
    manager->TrafficActionWhenFar = ActionWhenFar::MoveInactiveUnderground;
    Classify(250);
    expectNear(Body(id).transform().position(), {0, -10000, 0});
}

// The near vehicles are those in modes 0 to 2; mode 3 adds nothing. At tier 1, 40 near vehicles
// give 40 x 2 / 5 = 16 rays, and 3 give 1.2, rounded up to 2. Tier 0 gets fewer, 14 for 40 and 7
// for 20.
TEST_F(LevelOfDetail, RayBudgetIsTwoPerFiveNearVehicles) {
    const struct {
        int tier;
        int near[3];
        int far;
        int budget;
    } cases[] = {
        {1, {10, 20, 10}, 7, 16}, {0, {10, 20, 10}, 7, 14}, {1, {3, 0, 0}, 0, 2},
        {0, {0, 0, 3}, 0, 2},     {1, {0, 0, 0}, 50, 0},    {0, {20, 0, 0}, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        manager->CachedGraphicsTier = c.tier;
        manager->CalcMode0Count = c.near[0];
        manager->CalcMode1Count = c.near[1];
        manager->CalcMode2Count = c.near[2];
        manager->CalcMode3Count = c.far;
        // A leftover count, so that the reset to zero shows.
        manager->RaycastsThisFrame = 9;
        Probe::RenewRaycastBudget(*manager);
        EXPECT_EQ(manager->MaxRaycastsPerFrame, c.budget);
        EXPECT_EQ(manager->RaycastsThisFrame, 0);
    }
}

// A mode 1 vehicle casts within budget once 2 steps have passed since its last ray, and over
// budget only after more than 6. Mode 0 is due after a single step and may go on to twice the
// budget. With a budget of zero and no ray cast yet, the wait is about 5 steps.
TEST_F(LevelOfDetail, GroundRaysAreRationed) {
    constexpr float dt = 0.02f;
    const struct {
        const char* what;
        int mode;
        int castSoFar;
        int budget;
        float sinceLastRay;
        bool casts;
    } cases[] = {
        {"due and within budget", 1, 0, 1, 2 * dt, true},
        {"not yet due", 1, 0, 1, 1.9f * dt, false},
        {"over budget", 1, 1, 1, 6 * dt, false},
        {"over budget but overdue", 1, 1, 1, 6.1f * dt, true},
        {"mode 0 may take twice the budget", 0, 1, 1, 1 * dt, true},
        {"mode 0 beyond twice the budget", 0, 2, 1, 6 * dt, false},
        {"no budget, overdue sooner before the first ray", 2, 0, 0, 5.1f * dt, true},
        {"no budget, not yet overdue", 2, 0, 0, 4.9f * dt, false},
    };
    VehicleTrafficData& vehicle = Vehicle(id);
    AIVehicleLaneData& entry = *Entry(id);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written directly rather than through Classify, so no ray from a mode change disturbs the
        // counts.
        entry.CalculationMode = c.mode;
        manager->RaycastsThisFrame = c.castSoFar;
        manager->MaxRaycastsPerFrame = c.budget;
        vehicle.TimeSinceLastValidRaycast = c.sinceLastRay;
        Probe::AlignToRoad(*manager, vehicle, Lane(0, 0), entry, {150, 2, 0}, dt, false);
        EXPECT_EQ(manager->RaycastsThisFrame, c.castSoFar + (c.casts ? 1 : 0));
        // A ray resets the timer; a step without one adds dt, so 1.9 steps or 0.038 s becomes
        // 0.058 s.
        EXPECT_EQ(vehicle.TimeSinceLastValidRaycast, c.casts ? 0 : c.sinceLastRay + dt);
    }
}

TEST_F(LevelOfDetail, HeightComesFromTheRoadUnlessRaysAreOff) {
    const struct {
        const char* what;
        bool never;
        bool onlyWhenActivated;
        // A lower bound when above zero; zero itself is expected exactly.
        int rays;  // in the 50 frames after the mode change
        float height;
    } cases[] = {
        {"every few steps", false, false, 10, 0},
        {"only on a mode change", false, true, 0, 0},
        {"never", true, false, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, apart from the fixture's own, so flags and ray timers do not
        // carry over. Everything below must go through it.
        DetailWorld world;
        world.manager->NeverRaycast = c.never;
        world.manager->OnlyRaycastWhenActivated = c.onlyWhenActivated;
        // 0.1 of 300 m is 30 m, just inside mode 0 at tier 1; from the spawn place at 150 m the
        // vehicle would be in mode 2.
        world.Entry(world.id)->VehicleProgress = 0.1f;
        // The ray of the mode change falls in this frame, before counting starts. That is how the
        // second case reaches road height 0 with no rays counted, while without rays the vehicle
        // keeps the lane's height of 2.
        world.Frames(1);  // classified: mode 0, 30 m from the monitored transform
        ASSERT_EQ(world.Entry(world.id)->CalculationMode, 0);
        int rays = 0;
        for (int frame = 0; frame < 50; ++frame) {
            world.Frames(1);
            // The counter covers a single frame, so it is added up after each one.
            rays += world.manager->RaycastsThisFrame;
        }
        if (c.rays > 0) {
            EXPECT_GE(rays, c.rays);
        } else {
            EXPECT_EQ(rays, 0);
        }
        EXPECT_NEAR(world.Vehicle(world.id).LastTargetPosition.y, c.height, 1e-3f);
        EXPECT_NEAR(world.Body(world.id).transform().position().y, c.height, 1e-3f);
        expectNear(world.Body(world.id).transform().up(), {0, 1, 0}, 1e-4f);
    }
}

TEST_F(LevelOfDetail, WheelsSpinOnlyNearAndTheHeadingBlendsTowardsTheLane) {
    Classify(10);
    VehicleTrafficData& vehicle = Vehicle(id);
    AIVehicleLaneData& entry = *Entry(id);
    engine::Transform& wheel = *vehicle.Wheels[0];
    // Copied by value, since the wheel is a live reference that the next call turns.
    const engine::Quat before = wheel.localRotation();
    Probe::AlignToRoad(*manager, vehicle, Lane(0, 0), entry, {150, 2, 0}, 0.02f, false);
    const engine::Quat spun = wheel.localRotation();
    // One turn per second: 0.02 s x 360 = 7.2 degrees, measured in the wheel's own frame.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(before) * spun)), 0.02f * 360, 1e-2f);
    expectNear(glm::inverse(before) * spun * engine::kRight, engine::kRight, 1e-4f);  // about its own right

    entry.CalculationMode = 1;
    Probe::AlignToRoad(*manager, vehicle, Lane(0, 0), entry, {150, 2, 0}, 0.02f, false);
    EXPECT_EQ(wheel.localRotation(), spun);

    // Turned 90 degrees off the lane, a step of 0.05 s blends half way back (dt x 10).
    vehicle.VehicleObj->transform().setRotation(engine::identityRotation());
    Probe::AlignToRoad(*manager, vehicle, Lane(0, 0), entry, {150, 2, 0}, 0.05f, false);
    // The unrotated vehicle faces +Z and the lane runs along +X; a blend of 0.05 x 10 = 0.5 leaves
    // it at 45 degrees, with equal x and z.
    expectNear(vehicle.VehicleObj->transform().forward(), glm::normalize(Vec3(1, 0, 1)), 1e-3f);
}

TEST_F(LevelOfDetail, TiltFollowsTheRoadSurfaceWhileTheHeadingStays) {
    engine::SceneObject& ramp = scene.createObject("Ramp");
    ramp.setLayer(engine::Layers::kRoad);
    // Turned about Z, the ramp slopes along the lane, so it pitches the vehicle rather than
    // rolling it.
    ramp.transform().setPositionAndRotation({150, 1, 0}, engine::angleAxis(10, engine::kForward));
    ramp.add<engine::BoxCollider>(Vec3(20, 1, 20));
    // Laid flat on the road first, so the tilt read below comes from the step to 150 m.
    Classify(10);
    Classify(150);  // mode 2: forced ray onto the ramp
    const engine::Transform& placed = Vehicle(id).VehicleObj->transform();
    EXPECT_NEAR(engine::angleBetween(placed.up(), engine::angleAxis(10, engine::kForward) * engine::kUp), 0,
                0.1f);
    EXPECT_NEAR(placed.forward().z, 0, 1e-3f);
    // Pitching by 10 degrees shortens x to cos 10 = 0.985, so the limit leaves room for the slope
    // but hardly any for a change of heading.
    EXPECT_GT(placed.forward().x, 0.98f);
}

}  // namespace
}  // namespace traffic::testing
