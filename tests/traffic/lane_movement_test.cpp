// Vehicles moving along their lanes: spacing, the player in the way, honking, lane ends with joints,
// dead ends, closed roads, intersections, vehicles knocked off their lanes, and the two step drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/scene_object.h"
#include "tests/support/expect_near.h"
#include "tests/traffic/rails_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;
using engine::testing::expectNear;
using Probe = TrafficLaneManagerProbe;

// One straight lane of 100 m along +Z on road 0; D / L = 0.1.
struct LaneWorld : RailsWorld {
    LaneWorld() {
        AddRoad();
        AddLane(0, {0, 0, 0}, {0, 0, 100});
    }
    // Takes a vehicle off its lane as a hit would, left standing where it is.
    void KnockOff(int id) {
        Vehicle(id).IsOnRoad = false;
        Body(id).setKinematic(false);
        Body(id).setUseGravity(false);
    }
    // Keeps a vehicle in a mode of the test's choosing.
    void HoldMode(int id, int mode) {
        Entry(id)->CalculationMode = mode;
        Entry(id)->TimeUntilNextDistanceCheck = 1e6f;
    }
};

class LaneMovement : public ::testing::Test, public LaneWorld {};

TEST_F(LaneMovement, ExactlyTheDistanceApartIsFreeAndCloserStopsAtOnceThenRecoversWithinASecond) {
    const int ahead = SpawnAt(0, 0, 0.6f);
    const int behind = SpawnAt(0, 0, 0.2f);
    TrafficLaneData& lane = Lane(0, 0);
    const float gap = manager->DistanceBetweenVehicles / lane.Bezier->GetLength(10);
    Entry(behind)->VehicleProgress = 0.25f;
    Entry(ahead)->VehicleProgress = gap * 1.0f + 0.25f;  // exactly the far end of the stretch
    EXPECT_EQ(manager->IsVehicleInProgress(lane, 0.25f), BlockageType::None);
    Entry(ahead)->VehicleProgress = std::nextafter(gap + 0.25f, 0.0f);
    EXPECT_EQ(manager->IsVehicleInProgress(lane, 0.25f), BlockageType::AI);

    AddAnchor({25, 0, 30});  // near, beside the lane
    Frames(1);
    EXPECT_EQ(Entry(behind)->VehicleSpeed, 0);
    EXPECT_EQ(Entry(behind)->LastBlockageReason, BlockageType::AI);
    EXPECT_EQ(Entry(behind)->CalculationMode, 0);
    Frames(50);
    EXPECT_GE(Entry(behind)->VehicleSpeed, 1 - 1e-4f);
    EXPECT_EQ(Entry(behind)->LastBlockageReason, BlockageType::None);
    EXPECT_EQ(Vehicle(behind).Speed,
              Entry(behind)->VehicleSpeed - manager->time().delta());  // copied before the step's gain
    // Placed on the lane, on the ground, behind the other.
    const Vec3 at = Body(behind).transform().position();
    EXPECT_NEAR(at.x, 0, 1e-4f);
    EXPECT_NEAR(at.y, 0, 1e-3f);
    EXPECT_LT(at.z, Body(ahead).transform().position().z - manager->DistanceBetweenVehicles);
}

TEST_F(LaneMovement, WhatCountsAsInTheStretch) {
    const int self = SpawnAt(0, 0, 0.5f);
    const int other = SpawnAt(0, 0, 0.9f);
    TrafficLaneData& lane = Lane(0, 0);
    Entry(self)->VehicleProgress = 0.5f;
    const struct {
        const char* what;
        float progress;
        BlockageType reason;
        bool onRoad;
        bool stopForOffRoad;
        BlockageType expected;
    } cases[] = {
        {"same progress", 0.5f, BlockageType::None, true, true, BlockageType::None},
        {"at the far end", 0.6f, BlockageType::None, true, true, BlockageType::None},
        {"inside", 0.55f, BlockageType::None, true, true, BlockageType::AI},
        {"held up by the player", 0.55f, BlockageType::Player, true, true, BlockageType::Player},
        {"knocked off, queued behind", 0.55f, BlockageType::None, false, true, BlockageType::AI},
        {"knocked off, driven through", 0.55f, BlockageType::None, false, false, BlockageType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Entry(other)->VehicleProgress = c.progress;
        Entry(other)->LastBlockageReason = c.reason;
        Vehicle(other).IsOnRoad = c.onRoad;
        manager->StopForOffRoadCars = c.stopForOffRoad;
        EXPECT_EQ(Probe::GetTrafficBlockState(*manager, lane, 0.5f, 0.6f), c.expected);
        EXPECT_EQ(manager->IsVehicleInProgress(lane, 0.5f, 2), c.expected);
    }
}

TEST_F(LaneMovement, TheModeDecidesWhoTestsForThePlayerAndLooksAhead) {
    AddRoad();
    AddLane(1, {0, 0, 100}, {0, 0, 200});
    Join(0, 0, 1, 0);
    const int onJoined = SpawnAt(1, 0, 0.05f);
    TrafficLaneData& lane = Lane(0, 0);
    engine::Transform& anchor = AddAnchor({0, 0, 55});  // on the lane
    const struct {
        const char* what;
        float from;
        Vec3 anchorAt;
        BlockageType mode0, mode1, mode2;
    } cases[] = {
        {"player in the stretch",
         0.5f,
         {0, 0, 55},
         BlockageType::Player,
         BlockageType::None,
         BlockageType::None},
        {"player on the lane's edge",
         0.5f,
         {2, 0, 55},
         BlockageType::Player,
         BlockageType::None,
         BlockageType::None},
        {"player beside the lane",
         0.5f,
         {2.5f, 0, 55},
         BlockageType::None,
         BlockageType::None,
         BlockageType::None},
        {"player behind", 0.5f, {0, 0, 45}, BlockageType::None, BlockageType::None, BlockageType::None},
        {"player past it", 0.5f, {0, 0, 65}, BlockageType::None, BlockageType::None, BlockageType::None},
        {"joined lane's start taken",
         0.95f,
         {50, 0, 0},
         BlockageType::AI,
         BlockageType::AI,
         BlockageType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        anchor.setPosition(c.anchorAt);
        EXPECT_EQ(manager->IsVehicleInProgress(lane, c.from, 0), c.mode0);
        EXPECT_EQ(manager->IsVehicleInProgress(lane, c.from, 1), c.mode1);
        EXPECT_EQ(manager->IsVehicleInProgress(lane, c.from, 2), c.mode2);
    }
    // The look-ahead is made once per monitored transform: without any, not at all.
    manager->ClearMonitoredTransforms();
    EXPECT_EQ(manager->IsVehicleInProgress(lane, 0.95f, 0), BlockageType::None);
    // At exactly the joined lane's start it counts for the look-ahead, but does not stop a join.
    Entry(onJoined)->VehicleProgress = 0;
    AddAnchor({50, 0, 0});
    EXPECT_EQ(manager->IsVehicleInProgress(lane, 0.95f, 0), BlockageType::AI);
    EXPECT_TRUE(manager->CanJoinLane(Lane(1, 0), AIVehicleLaneData(9, 1, 0, 0), 0.1f, true));
}

struct HonkCase {
    int mode;
    bool honks;
};
std::string describe(const HonkCase& c) {
    return "Mode" + std::to_string(c.mode);
}
void PrintTo(const HonkCase& c, std::ostream* out) {
    *out << describe(c) << (c.honks ? " honks" : " keeps quiet");
}

class Honking : public LaneMovement, public ::testing::WithParamInterface<HonkCase> {};

// The vehicle ahead stands before the player; the one behind learns of the player through it.
TEST_P(Honking, AtMostOncePerOneToFiveSecondsOnlyNear) {
    const int first = SpawnAt(0, 0, 0.55f);
    const int second = SpawnAt(0, 0, 0.3f);
    Entry(second)->VehicleProgress = 0.47f;
    Vehicle(first).HornAudio->setClip(engine::SoundClip::fromSamples("FirstHorn", {1, 2, 3, 4}, 1, 8000));
    AddAnchor({0, 0, 60});
    Frames(1);
    HoldMode(second, GetParam().mode);
    HornPlays();

    std::vector<int> honkFrames;
    for (int frame = 0; frame < 1000; ++frame) {
        Frames(1);
        for (const engine::PlayedSound& played : sound->takePlayed()) {
            if (played.clip != "Horn") continue;
            honkFrames.push_back(frame);
            EXPECT_GE(played.pitch, 0.9f);
            EXPECT_LE(played.pitch, 1.1f);
        }
    }
    EXPECT_EQ(Entry(first)->LastBlockageReason, BlockageType::Player);
    EXPECT_EQ(Entry(second)->LastBlockageReason, BlockageType::Player);
    EXPECT_EQ(Entry(second)->VehicleSpeed, 0);
    if (!GetParam().honks) {
        EXPECT_TRUE(honkFrames.empty());
        return;
    }
    ASSERT_GE(honkFrames.size(), 4u);  // 20 s, at most 5 s apart
    for (std::size_t i = 1; i < honkFrames.size(); ++i) {
        const int apart = honkFrames[i] - honkFrames[i - 1];
        EXPECT_GE(apart, 50);
        EXPECT_LE(apart, 251);
    }
}

INSTANTIATE_TEST_SUITE_P(LaneMovement, Honking,
                         ::testing::Values(HonkCase{0, true}, HonkCase{1, true}, HonkCase{2, false}),
                         [](const ::testing::TestParamInfo<HonkCase>& info) { return describe(info.param); });

// Road 0's lane ends where the two lanes of road 1 begin.
struct LaneEndWorld : LaneWorld {
    LaneEndWorld() {
        AddRoad();
        AddLane(1, {0, 0, 100}, {0, 0, 200});
        AddLane(1, {0, 0, 100}, {60, 0, 180});
        Join(0, 0, 1, 0);
        Join(0, 0, 1, 1);
    }
    void ExpectWaitingAtTheEnd(int id) {
        AIVehicleLaneData* entry = Entry(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry, &Lane(0, 0).ActiveAIVehicles[0]);
        EXPECT_EQ(entry->VehicleProgress, 1);
        EXPECT_EQ(entry->VehicleSpeed, 0);
    }
};

class LaneEnd : public ::testing::Test, public LaneEndWorld {};

TEST_F(LaneEnd, WaitsUntilEveryJoinedLaneAcceptsThenTakesOne) {
    for (int blocked = 0; blocked < 2; ++blocked) {
        SCOPED_TRACE(blocked);
        LaneEndWorld fresh;
        // At the end already: coming up to it, the look-ahead would stop it short. The blocker is
        // knocked off where it stands once placed, so it keeps blocking.
        const int waiting = fresh.SpawnAt(0, 0, 1);
        const int blocker = fresh.SpawnAt(1, blocked, 0.05f);
        fresh.AddAnchor({30, 0, 100});
        fresh.Frames(1);
        fresh.KnockOff(blocker);
        fresh.Frames(100);
        fresh.ExpectWaitingAtTheEnd(waiting);

        fresh.Entry(blocker)->VehicleProgress = 0.5f;
        fresh.Frames(1);
        EXPECT_TRUE(fresh.Lane(0, 0).ActiveAIVehicles.empty());
        AIVehicleLaneData* moved = fresh.Entry(waiting);
        ASSERT_NE(moved, nullptr);
        EXPECT_LT(moved->VehicleProgress, 0.001f);  // started again from rest at the joined lane's start
        EXPECT_LE(moved->VehicleSpeed, 0.02f + 1e-6f);
        EXPECT_EQ(moved->LastBlockageReason, BlockageType::None);
    }
}

// A vehicle stopped at its lane's end checks its way again after a time that grows with its mode; in
// modes 2 and 3 the refused join itself sets it (0.5 s, 1.0 s).
TEST_F(LaneEnd, AStoppedVehicleChecksAgainAfterATimeByItsMode) {
    const float recheck[] = {0.1f, 0.25f, 0.5f, 1.0f};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        LaneEndWorld fresh;
        const int waiting = fresh.SpawnAt(0, 0, 1);
        const int blocker = fresh.SpawnAt(1, 0, 0.05f);
        fresh.AddAnchor({30, 0, 100});
        fresh.Frames(1);
        fresh.KnockOff(blocker);
        fresh.HoldMode(waiting, mode);
        AIVehicleLaneData& entry = *fresh.Entry(waiting);
        entry.VehicleSpeed = 0;
        entry.TimeUntilNextProgressCheck = 0;
        fresh.Frames(1);
        fresh.ExpectWaitingAtTheEnd(waiting);
        EXPECT_NEAR(fresh.Entry(waiting)->TimeUntilNextProgressCheck, recheck[mode] - kFrame, 1e-5f);
    }
}

// Road 0's lane ends in a lane of road 1 shorter than the distance kept between vehicles, which ends
// where the two lanes of road 2 begin: a vehicle joins the short lane only when the starts of both
// lanes beyond it are free too.
TEST(LaneEndPastAShortLane, TheJoinLooksIntoEveryLaneTheShortLaneJoins) {
    for (int blocked = 0; blocked < 2; ++blocked) {
        SCOPED_TRACE(blocked);
        struct World : LaneWorld {
            World() {
                AddRoad();
                AddLane(1, {0, 0, 100}, {0, 0, 108});
                AddRoad();
                AddLane(2, {0, 0, 108}, {0, 0, 200});
                AddLane(2, {0, 0, 108}, {60, 0, 180});
                Join(0, 0, 1, 0);
                Join(1, 0, 2, 0);
                Join(1, 0, 2, 1);
            }
        } world;
        const int waiting = world.SpawnAt(0, 0, 1);
        const int blocker = world.SpawnAt(2, blocked, 0.02f);
        world.AddAnchor({30, 0, 100});
        world.Frames(1);
        world.KnockOff(blocker);
        // Asked directly, and in the walk: the vehicle stays at its lane's end.
        EXPECT_FALSE(world.manager->CanJoinLane(world.Lane(1, 0), *world.Entry(waiting), 10.0f / 8, true));
        world.Frames(20);
        ASSERT_EQ(world.Lane(0, 0).ActiveAIVehicles.size(), 1u);
        EXPECT_EQ(world.Lane(0, 0).ActiveAIVehicles[0].VehicleID, waiting);
        // Seen from further back, the stretch past the end of road 0 runs into both lanes as well.
        EXPECT_EQ(world.manager->IsVehicleInProgress(world.Lane(1, 0), 0.5f, 0), BlockageType::AI);

        world.Entry(blocker)->VehicleProgress = 0.5f;
        world.Frames(1);
        EXPECT_TRUE(world.Lane(0, 0).ActiveAIVehicles.empty());
        ASSERT_EQ(world.Lane(1, 0).ActiveAIVehicles.size(), 1u);
    }
}

TEST_F(LaneEnd, ThePlayerAtAJoinedLanesStartHoldsTheJoin) {
    const int waiting = SpawnAt(0, 0, 1);
    engine::Transform& player = AddAnchor({0, 0, 103});  // 3 m into the lanes of road 1
    Frames(50);
    ExpectWaitingAtTheEnd(waiting);
    EXPECT_FALSE(manager->CanJoinLane(Lane(1, 0), *Entry(waiting), 0.1f, true));
    player.setPosition({30, 0, 90});
    Frames(1);
    EXPECT_TRUE(Lane(0, 0).ActiveAIVehicles.empty());
}

TEST_F(LaneEnd, JoinedLanesAreChosenAtRandom) {
    int taken[2] = {0, 0};
    for (int run = 0; run < 12; ++run) {
        LaneEndWorld fresh;
        engine::Random::seed(100 + run);
        const int id = fresh.SpawnAt(0, 0, 0.99f);
        fresh.AddAnchor({30, 0, 100});
        fresh.Frames(10);
        for (int l = 0; l < 2; ++l) {
            for (const AIVehicleLaneData& e : fresh.Lane(1, l).ActiveAIVehicles)
                taken[l] += e.VehicleID == id;
        }
    }
    EXPECT_EQ(taken[0] + taken[1], 12);
    EXPECT_GT(taken[0], 0);
    EXPECT_GT(taken[1], 0);
}

TEST_F(LaneEnd, ClosedRoadsAcceptNobodyButLetTheirOwnVehiclesDriveOn) {
    const int waiting = SpawnAt(0, 0, 0.97f);
    const int onClosed = SpawnAt(1, 0, 0.3f);
    Entry(waiting)->VehicleProgress = 1;
    AddAnchor({30, 0, 100});
    manager->CloseRoad(1);
    Frames(100);
    ExpectWaitingAtTheEnd(waiting);
    EXPECT_GT(Entry(onClosed)->VehicleProgress, 0.3f + 0.25f);

    manager->ResetAllClosedRoads();
    Frames(2);
    EXPECT_TRUE(Lane(0, 0).ActiveAIVehicles.empty());
}

TEST_F(LaneMovement, ADeadEndHoldsItsVehiclesForGood) {
    const int id = SpawnAt(0, 0, 0.98f);
    AddAnchor({30, 0, 90});
    Frames(200);
    AIVehicleLaneData* entry = Entry(id);
    EXPECT_EQ(entry, &Lane(0, 0).ActiveAIVehicles[0]);
    EXPECT_EQ(entry->VehicleProgress, 1);
    EXPECT_EQ(entry->VehicleSpeed, 0);
    EXPECT_GT(entry->TimeUntilNextProgressCheck, 9.9f);
    // Placed where it was aligned last, before its final advance.
    EXPECT_NEAR(Body(id).transform().position().z, 100, 0.31f);
}

TEST(IntersectionPieces, WaitForEachOther) {
    // Lanes of one piece: 0 waits for a clear intersection, 1 is ordinary, 2 is never waited for,
    // 3 waits too. Each case puts real vehicles on the occupied lanes of a fresh piece.
    const AIVehicleLaneData arriving(0, 1, 1, 0);
    const struct {
        const char* what;
        int into;
        std::vector<int> occupied;
        bool closed;
        bool accepted;
    } cases[] = {
        {"clear piece", 0, {}, false, true},
        {"ordinary lane taken", 0, {1}, false, false},
        {"never-waited lane taken", 0, {2}, false, true},
        {"other waiting lane taken", 0, {3}, false, false},
        {"its own lane taken", 0, {0}, false, true},
        {"never-waited lane, all taken", 2, {0, 1, 3}, false, true},
        {"never-waited lane, piece closed", 2, {}, true, false},
        {"ordinary lane, waiting lane taken", 1, {3}, false, false},
        {"ordinary lane, others taken", 1, {1, 2}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RailsWorld world;
        const int piece = world.AddRoad();  // ordinary while the vehicles are spawned onto it
        for (int l = 0; l < 4; ++l) world.AddLane(piece, {10.0f * l, 0, 0}, {10.0f * l, 0, 20});
        for (int l : c.occupied) world.SpawnAt(piece, l, 0.5f);
        TrafficRoadData& road = world.Road(piece);
        road.IntersectionID = 0;
        road.Lanes[0].WaitForClearIntersection = true;
        road.Lanes[2].DontWaitForThisLane = true;
        road.Lanes[3].WaitForClearIntersection = true;
        road.RoadClosed = c.closed;
        TrafficLaneData& into = road.Lanes[static_cast<std::size_t>(c.into)];
        EXPECT_EQ(world.manager->CanJoinLane(into, arriving, 0.5f, true), c.accepted);
    }
}

TEST_F(LaneMovement, ALaneChangeTestsTheStretchFromTwiceTheDistanceBack) {
    AddLane(0, {4, 0, 0}, {4, 0, 100});
    const int other = SpawnAt(0, 1, 0.35f);
    const AIVehicleLaneData changing(9, 0.5f, 1, 0);
    EXPECT_FALSE(manager->CanJoinLane(Lane(0, 1), changing, 0.1f));  // the stretch 0.3 .. 0.4 is taken
    Entry(other)->VehicleProgress = 0.25f;
    EXPECT_TRUE(manager->CanJoinLane(Lane(0, 1), changing, 0.1f));
}

struct FarResetCase {
    int tier;
    float distance;  // metres from the monitored transform
    bool reset;
};
std::string describe(const FarResetCase& c) {
    return "Tier" + std::to_string(c.tier) + "At" + std::to_string(static_cast<int>(c.distance));
}
void PrintTo(const FarResetCase& c, std::ostream* out) {
    *out << describe(c) << (c.reset ? " goes back" : " stays off");
}

class FarReset : public LaneMovement, public ::testing::WithParamInterface<FarResetCase> {};

TEST_P(FarReset, AKnockedOffVehicleFarFromEveryMonitoredTransformGoesBackOnItsLane) {
    manager->CachedGraphicsTier = GetParam().tier;
    const int id = SpawnAt(0, 0, 0.5f);
    AddAnchor({0, 0, 50});
    Frames(1);
    KnockOff(id);
    Body(id).transform().setPosition({GetParam().distance, 0.5f, 50});
    const float progress = Entry(id)->VehicleProgress;

    int frames = 0;
    while (!Vehicle(id).IsOnRoad && frames < 400) {
        Frames(1);
        ++frames;
    }
    if (!GetParam().reset) {
        EXPECT_FALSE(Vehicle(id).IsOnRoad);
        EXPECT_EQ(Entry(id)->CalculationMode, 2);
        EXPECT_FALSE(Body(id).isKinematic());
        EXPECT_TRUE(Body(id).detectCollisions());
        EXPECT_EQ(Entry(id)->VehicleProgress, progress);  // the entry stands still meanwhile
        return;
    }
    ASSERT_TRUE(Vehicle(id).IsOnRoad);
    EXPECT_LE(frames, 5 * 50 + 1);  // within one distance check of mode 0
    EXPECT_EQ(Entry(id)->CalculationMode, 3);
    EXPECT_FALSE(Vehicle(id).IsAllowedOffRoadMovement);
    EXPECT_TRUE(Body(id).isKinematic());
    EXPECT_FALSE(Body(id).useGravity());
    expectNear(Body(id).transform().position(), manager->DespawnCarPosition);
    // Back near its lane slot, it is placed on the lane again.
    Frames(2);
    EXPECT_NE(Entry(id)->CalculationMode, 3);
    EXPECT_NEAR(Body(id).transform().position().x, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(LaneMovement, FarReset,
                         ::testing::Values(FarResetCase{1, 201, true}, FarResetCase{1, 199, false},
                                           FarResetCase{0, 116, true}, FarResetCase{0, 115, false}),
                         [](const ::testing::TestParamInfo<FarResetCase>& info) {
                             return describe(info.param);
                         });

TEST_F(LaneMovement, OnlyRejoiningVehiclesKeepTheirLaneSlotMoving) {
    for (ActionWhenHit action :
         {ActionWhenHit::StopBecomePhysical, ActionWhenHit::SmartAIDynamicallyRejoin}) {
        SCOPED_TRACE(static_cast<int>(action));
        LaneWorld fresh;
        fresh.manager->TrafficActionWhenHit = action;
        const int id = fresh.SpawnAt(0, 0, 0.2f);
        fresh.AddAnchor({20, 0, 30});
        fresh.Frames(1);
        fresh.KnockOff(id);
        const Vec3 lying = fresh.Body(id).transform().position();
        const float progress = fresh.Entry(id)->VehicleProgress;
        fresh.Frames(50);
        const bool rejoining = action == ActionWhenHit::SmartAIDynamicallyRejoin;
        EXPECT_NEAR(fresh.Entry(id)->VehicleProgress, rejoining ? progress + 0.15f : progress, 1e-3f);
        EXPECT_NEAR(fresh.Vehicle(id).LastTargetPosition.z,
                    rejoining ? 100 * fresh.Entry(id)->VehicleProgress - 0.3f : lying.z, 1e-2f);
        expectNear(fresh.Body(id).transform().position(), lying, 0.05f);  // the body is left to itself
    }
}

struct DriverCase {
    UpdateModes calculations;
    UpdateModes movement;
};
std::string describe(const DriverCase& c) {
    return std::string(c.calculations == UpdateModes::PerFrame ? "MoveFrame" : "MoveStep") +
           (c.movement == UpdateModes::PerFrame ? "PlaceFrame" : "PlaceStep");
}
void PrintTo(const DriverCase& c, std::ostream* out) {
    *out << describe(c);
}

class StepDrivers : public LaneMovement, public ::testing::WithParamInterface<DriverCase> {};

// With frames of 0.01 s a physics step comes every second frame.
TEST_P(StepDrivers, MovementRunsInTheChosenStep) {
    manager->UpdateCalculationsOn = GetParam().calculations;
    manager->UpdateMovementOn = GetParam().movement;
    const int id = SpawnAt(0, 0, 0.2f);
    AddAnchor({20, 0, 30});
    const bool perStep = GetParam().calculations == UpdateModes::PerPhysicsStep;
    scene.runFrame(0.01);
    EXPECT_NEAR(Entry(id)->VehicleProgress, perStep ? 0.2f : 0.2015f, 1e-5f);
    scene.runFrame(0.01);
    EXPECT_NEAR(Entry(id)->VehicleProgress, 0.203f, 1e-5f);
    ExpectCountsAgree();
    // Either way the body follows its place on the lane (placed in the physics step, it is a frame
    // behind movement made in the frame).
    scene.runFrame(0.01);
    scene.runFrame(0.01);
    EXPECT_NEAR(Body(id).transform().position().z, Vehicle(id).LastTargetPosition.z, 0.151f);
    EXPECT_GT(Body(id).transform().position().z, 20);
}

INSTANTIATE_TEST_SUITE_P(
    LaneMovement, StepDrivers,
    ::testing::Values(DriverCase{UpdateModes::PerFrame, UpdateModes::PerFrame},
                      DriverCase{UpdateModes::PerPhysicsStep, UpdateModes::PerPhysicsStep},
                      DriverCase{UpdateModes::PerFrame, UpdateModes::PerPhysicsStep},
                      DriverCase{UpdateModes::PerPhysicsStep, UpdateModes::PerFrame}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return describe(info.param); });

TEST_F(LaneMovement, ShortRoadsStopPlacingAtTheirFirstFarVehicle) {
    for (UpdateModes placing : {UpdateModes::PerFrame, UpdateModes::PerPhysicsStep}) {
        for (bool shortRoads : {false, true}) {
            SCOPED_TRACE(static_cast<int>(placing) * 2 + shortRoads);
            LaneWorld fresh;
            fresh.manager->UpdateMovementOn = placing;
            fresh.manager->ShortRoadOptimization = shortRoads;
            const int far = fresh.SpawnAt(0, 0, 0.8f);
            const int near = fresh.SpawnAt(0, 0, 0.2f);
            fresh.AddAnchor({20, 0, 30});
            fresh.Frames(1);
            fresh.HoldMode(far, 3);
            fresh.Body(near).transform().setPosition({7, 7, 7});
            fresh.Frames(1);
            const bool placed = fresh.Body(near).transform().position() != Vec3(7, 7, 7);
            EXPECT_EQ(placed, !shortRoads);
        }
    }
}

TEST_F(LaneMovement, AMissingBodyEndsThePhysicsStepButNotTheFrame) {
    for (UpdateModes placing : {UpdateModes::PerFrame, UpdateModes::PerPhysicsStep}) {
        SCOPED_TRACE(static_cast<int>(placing));
        LaneWorld fresh;
        fresh.AddRoad();
        fresh.AddLane(1, {10, 0, 0}, {10, 0, 100});
        fresh.manager->UpdateMovementOn = placing;
        const int broken = fresh.SpawnAt(0, 0, 0.2f);
        const int other = fresh.SpawnAt(1, 0, 0.2f);
        fresh.AddAnchor({5, 0, 25});
        fresh.Frames(1);
        fresh.scene.destroyNow(fresh.Body(broken));
        fresh.Body(other).transform().setPosition({7, 7, 7});
        fresh.Frames(1);
        EXPECT_EQ(fresh.Body(other).transform().position() != Vec3(7, 7, 7),
                  placing == UpdateModes::PerFrame);
        EXPECT_GT(fresh.Entry(broken)->VehicleProgress, 0.2f);  // its lane entry still moves
    }
}

TEST_F(LaneMovement, FarVehiclesTravelTheChordsOfTheNetworkUnseen) {
    AddRoad();
    AddLane(1, {0, 0, 100}, {100, 0, 100}, {{50, 0, 150}});
    Join(0, 0, 1, 0);
    Join(1, 0, 0, 0);
    const int id = SpawnAt(0, 0, 0.5f);
    AddAnchor({1000, 0, 0});
    Frames(50);
    EXPECT_EQ(Entry(id)->CalculationMode, 3);
    EXPECT_NEAR(Entry(id)->VehicleProgress, 0.5f + 50 * 0.3f / 100, 1e-4f);
    expectNear(Body(id).transform().position(), manager->DespawnCarPosition);
    Frames(300);  // on around the loop
    EXPECT_EQ(Lane(0, 0).TotalActiveAIVehicles + Lane(1, 0).TotalActiveAIVehicles, 1);
    EXPECT_EQ(Lane(1, 0).TotalActiveAIVehicles, 1) << "on the second lane by now";
    expectNear(Body(id).transform().position(), manager->DespawnCarPosition);
}

TEST(WideRoads, EveryLaneMovesAlone) {
    // More lanes than the walk's occupied-lane bits cover: the ones past them are found by their counts,
    // also when no lane before them holds a vehicle.
    for (int lane : {0, 63, 64, 69}) {
        SCOPED_TRACE(::testing::Message() << "lane " << lane);
        LaneWorld world;
        const int wide = world.AddRoad();
        for (int l = 0; l < 70; ++l) world.AddLane(wide, {4.0f * l, 0, 0}, {4.0f * l, 0, 100});
        const int id = world.SpawnAt(wide, lane, 0.2f);
        world.AddAnchor({0, 0, -5000});
        world.Frames(10);
        ASSERT_NE(world.Entry(id), nullptr);
        EXPECT_GT(world.Entry(id)->VehicleProgress, 0.2f);
        EXPECT_EQ(Probe::CountsDisagreeWithLanes(*world.manager), "");
    }
}

}  // namespace
}  // namespace traffic::testing
