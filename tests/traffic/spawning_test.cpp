// Adding vehicles at random places, removing them over frames, and the manager's map, monitored
// transforms, closed roads and sparks.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "tests/support/expect_near.h"
#include "tests/traffic/rails_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;
using engine::testing::expectNear;

// Every test starts with one road holding one straight lane 100 m long, running along z from the
// origin. The lane start at the origin is what the distance checks measure from, so tests place
// their monitored transforms relative to it.
class Spawning : public RailsFixture {
  protected:
    Spawning() {
        road = AddRoad();
        AddLane(road, {0, 0, 0}, {0, 0, 100});
    }
    int road = 0;
};

TEST_F(Spawning, VehiclesGetIdsInOrderAndTheirRecordsMatchTheLaneEntries) {
    // Progress 0.1, 0.4 and 0.7: the gaps of 0.3 are well above the 0.1 that random spawns keep
    // between vehicles on a lane.
    for (int i = 0; i < 3; ++i) SpawnAt(road, 0, 0.1f + 0.3f * i);
    ASSERT_EQ(manager->CarObjects.size(), 3u);
    const TrafficLaneData& lane = Lane(road, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // All three spawns go to one lane, so the position in the lane's list, the id and the
        // index used to look up the vehicle's record must be the same number.
        EXPECT_EQ(lane.ActiveAIVehicles[static_cast<std::size_t>(i)].VehicleID, i);
        EXPECT_EQ(lane.ActiveAIVehicles[static_cast<std::size_t>(i)].VehicleSpeed, 1.0f);
        VehicleTrafficData& vehicle = Vehicle(i);
        EXPECT_TRUE(vehicle.IsOnRoad);
        EXPECT_EQ(vehicle.CarHandler->SelfVehicleData.get(), &vehicle);  // set up with its own record
        EXPECT_EQ(vehicle.HornAudio.get(), vehicle.VehicleObj->get<engine::SoundEmitter>());
        EXPECT_EQ(vehicle.Wheels.size(), 4u);
        EXPECT_FLOAT_EQ(Body(i).mass(), kCarMass * 1000 / 6000);  // one sixth at the default 1000
    }
    ExpectCountsAgree();
}

TEST_F(Spawning, ANewVehicleIsClassifiedAtOnceAtTheLaneStart) {
    // No monitored transform: far, kinematic, without collisions and parked underground.
    const int far = SpawnAt(road, 0, 0.5f);
    EXPECT_EQ(Entry(far)->CalculationMode, 3);
    EXPECT_EQ(manager->CalcMode3Count, 1);
    EXPECT_TRUE(Body(far).isKinematic());
    EXPECT_FALSE(Body(far).detectCollisions());
    expectNear(Body(far).transform().position(), manager->DespawnCarPosition);

    // 150 m from the lane start: mode 2, placed at the start on the ground, facing along the lane.
    AddAnchor({150, 0, 0});
    // The anchor is added only after the first vehicle has been classified, so the two spawns see
    // different distances. No frame runs in between, which is why the first vehicle still counts
    // as mode 3 below.
    const int near = SpawnAt(road, 0, 0.2f);
    EXPECT_EQ(Entry(near)->CalculationMode, 2);
    EXPECT_EQ(manager->CalcMode2Count, 1);
    EXPECT_EQ(manager->CalcMode3Count, 1);
    // The progress is 0.2, yet the body stands at the lane start and not at z = 20: adding a
    // vehicle does not yet move its body along the lane.
    expectNear(Body(near).transform().position(), {0, 0, 0});
    expectNear(Body(near).transform().forward(), {0, 0, 1});
    EXPECT_TRUE(Body(near).isKinematic());
    EXPECT_FALSE(Body(near).detectCollisions());
}

TEST_F(Spawning, NothingOnIntersectionsOrNearAMonitoredTransform) {
    const int piece = AddRoad(0);
    AddLane(piece, {0, 0, 200}, {0, 0, 300});
    // Nothing is monitored yet, so nearness cannot be the reason these are refused; the road's
    // intersection id is. Twenty tries keep a single unlucky random place from passing as a
    // refusal.
    for (int i = 0; i < 20; ++i) manager->SpawnRandomTrafficVehicle(piece, 0);
    EXPECT_EQ(manager->TotalAIVehicles, 0);

    // The start counts, not the progress: a lane start 99.9 m away refuses even a far progress.
    engine::Transform& anchor = AddAnchor({0, 0, -99.9f});
    for (int i = 0; i < 20; ++i) manager->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_EQ(manager->TotalAIVehicles, 0);
    anchor.setPosition({0, 0, -100.1f});
    manager->SpawnRandomTrafficVehicle(road, 0);
    // The second attempt may fall too close to the first vehicle and be declined, so the check
    // asks for more than zero and not for two.
    manager->SpawnRandomTrafficVehicle(road, 0);
    EXPECT_GT(manager->TotalAIVehicles, 0);
}

TEST_F(Spawning, RandomSpawnsKeepTheirDistanceOnTheLane) {
    // Far more attempts than the lane can hold, so that many of them fall near a vehicle already
    // there and have to be declined.
    for (int i = 0; i < 300; ++i) manager->SpawnRandomTrafficVehicle(road, 0);
    const auto& entries = Lane(road, 0).ActiveAIVehicles;
    // With fewer than two entries the pair loop would compare nothing and pass, so a fair number
    // is required first.
    ASSERT_GE(entries.size(), 4u);
    for (std::size_t a = 0; a < entries.size(); ++a) {
        for (std::size_t b = a + 1; b < entries.size(); ++b) {
            // The small allowance absorbs float rounding when two progress values lie almost
            // exactly 0.1 apart.
            EXPECT_GE(std::fabs(entries[a].VehicleProgress - entries[b].VehicleProgress), 0.1f - 1e-6f);
        }
    }
    // Gaps of 0.1 over a progress from 0 to 1 leave room for at most eleven vehicles: 0, 0.1, 0.2
    // and so on up to 1.
    EXPECT_LE(entries.size(), 11u);
    ExpectCountsAgree();
}

// One way to make a spawn impossible. breakIt is a plain function pointer, so its lambdas capture
// nothing and work only on the manager passed in. A road or lane of -1 leaves the choice to the
// manager.
struct BrokenSpawn {
    const char* what;
    void (*breakIt)(TrafficLaneManager&);
    int road;
    int lane;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenSpawn. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenSpawn& c, std::ostream* out) {
    *out << c.what << " (road " << c.road << ", lane " << c.lane << ")";
}

// Each parameter gets a freshly built fixture, so the damage one case does to the manager never
// reaches the next.
class BrokenSpawns : public Spawning, public ::testing::WithParamInterface<BrokenSpawn> {};

TEST_P(BrokenSpawns, AreRefusedWithOneLineAndAddNothing) {
    GetParam().breakIt(*manager);
    // Counted after the damage and before the spawn, so an object that was created and then left
    // behind by a refused spawn would show as a difference.
    const std::size_t objects = scene.objectCount();
    engine::LogCapture log;
    manager->SpawnRandomTrafficVehicle(GetParam().road, GetParam().lane);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(manager->TotalAIVehicles, 0);
    EXPECT_TRUE(manager->CarObjects.empty());
    EXPECT_EQ(scene.objectCount(), objects);
    // The case without roads has emptied this list, and looking up lane 0 of road 0 would then
    // read past its end.
    if (!Map().RoadData.empty()) {
        EXPECT_TRUE(Lane(0, 0).ActiveAIVehicles.empty());
    }
}

// The last argument names each case after its what text, so those texts must be unique and consist
// of letters, digits or underscores, as GoogleTest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    Spawning, BrokenSpawns,
    ::testing::Values(BrokenSpawn{"NoActiveMap",
                                  [](TrafficLaneManager& m) {
                                      // The index and the pointer both describe the active map, so
                                      // they are cleared together.
                                      m.CachedActiveMap = -1;
                                      m.ActiveMapTrafficData = nullptr;
                                  },
                                  -1, -1},
                      BrokenSpawn{"NoTemplates", [](TrafficLaneManager& m) { m.CarTemplates.clear(); }, -1,
                                  -1},
                      BrokenSpawn{"RoadOutOfRange", [](TrafficLaneManager&) {}, 5, 0},
                      BrokenSpawn{"LaneOutOfRange", [](TrafficLaneManager&) {}, 0, 3},
                      BrokenSpawn{"TemplateWithoutParts",
                                  [](TrafficLaneManager& m) {
                                      // The builder adds nothing, so an object made from this
                                      // template has none of the parts a vehicle needs. Road 0 and
                                      // lane 0 are valid here, which leaves the template as the
                                      // only reason to refuse.
                                      m.CarTemplates[0].VehicleObj =
                                          engine::ObjectTemplate("Box", [](engine::SceneObject&) {});
                                  },
                                  0, 0},
                      BrokenSpawn{"MapWithoutRoads",
                                  [](TrafficLaneManager& m) {
                                      // The list and its separate count are changed together, here
                                      // and in the removal test below, so that they keep agreeing.
                                      m.ActiveMapTrafficData->RoadData.clear();
                                      m.ActiveMapTrafficData->RoadCount = 0;
                                  },
                                  -1, -1}),
    [](const ::testing::TestParamInfo<BrokenSpawn>& info) { return std::string(info.param.what); });

TEST_F(Spawning, DespawnRemovesTwentyAFrameAndEmptiesTheListsAfterwards) {
    Map().RoadData.clear();
    Map().RoadCount = 0;
    const int wide = AddRoad();
    for (int l = 0; l < 9; ++l) AddLane(wide, {10.0f * l, 0, 0}, {10.0f * l, 0, 100});
    // Vehicles are dealt out lane by lane, and each full round of nine moves on by 0.2. The last
    // one, i = 40, goes to lane 4 at progress 0.8, so lanes 0 to 4 hold five vehicles and the
    // others four.
    for (int i = 0; i < 41; ++i) SpawnAt(wide, i % 9, 0.2f * static_cast<float>(i / 9));
    ASSERT_EQ(manager->TotalAIVehicles, 41);
    const int modeCounts = manager->CalcMode3Count;
    // The references are copied out because CarObjects itself is emptied at the end; these copies
    // still tell afterwards which objects are gone, by testing false.
    std::vector<engine::Ref<engine::SceneObject>> objects;
    for (auto& vehicle : manager->CarObjects) objects.push_back(vehicle->VehicleObj);
    auto gone = [&] {
        int n = 0;
        for (auto& o : objects) n += o ? 0 : 1;
        return n;
    };

    // Called from inside a frame, as the game does.
    manager->callLater("Despawn", 0, [this] { manager->DespawnAllTraffic(); });
    // One vehicle goes in the first frame and twenty in each of the next two: 1, 21, 41. The
    // fourth frame removes no object and only empties the lists.
    const int removedAfter[] = {1, 21, 41, 41};
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        scene.runFrame(kFrame);
        // The total is zero from the first frame on, while CarObjects and the lane lists keep
        // their entries until the last step. Code running during a removal can therefore see a
        // zero total beside lists that are not empty.
        EXPECT_EQ(manager->TotalAIVehicles, 0);
        EXPECT_EQ(gone(), removedAfter[frame]);
        EXPECT_EQ(manager->CarObjects.empty(), frame == 3);
        EXPECT_EQ(Lane(wide, 0).ActiveAIVehicles.empty(), frame == 3);
    }
    EXPECT_EQ(Lane(wide, 4).TotalActiveAIVehicles, 0);
    // Confirms that there was something in the mode 3 counter before the removal, so the final
    // agreement of the counts is not one between counters that never moved.
    EXPECT_GT(modeCounts, 0);
    ExpectCountsAgree();

    SpawnAt(wide, 0, 0.5f);  // the next fill starts at id 0 again
    EXPECT_EQ(Lane(wide, 0).ActiveAIVehicles[0].VehicleID, 0);
}

// The game fills the traffic in one frame, giving up after so many spawns that add nothing. While a
// removal runs every spawn declines: quietly, with one line for the whole removal, and at once.
TEST_F(Spawning, SpawnsDuringARemovalDeclineWithOneLinePerRemoval) {
    AddLane(road, {20, 0, 0}, {20, 0, 100});
    auto fill = [&](int target) {
        int fruitless = 0;
        // The bound on fruitless attempts is what ends this loop during a removal: the total then
        // stays at zero and the target is never reached.
        while (manager->TotalAIVehicles < target && fruitless < 200) {
            const int before = manager->TotalAIVehicles;
            manager->SpawnRandomTrafficVehicle(-1, -1);
            fruitless += manager->TotalAIVehicles > before ? 0 : 1;
        }
        return fruitless;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fill(8);
        ASSERT_GE(manager->TotalAIVehicles, 4);
        // Created after the first fill and anew in each round, so it counts only what is logged
        // from this removal onwards.
        engine::LogCapture log;
        manager->DespawnAllTraffic();
        EXPECT_EQ(fill(8), 200);  // every attempt declines, and the bound ends the loop
        EXPECT_EQ(manager->TotalAIVehicles, 0);
        // Adding the two levels accepts the line as an error or as information, but allows only
        // one of them in total.
        EXPECT_EQ(log.count(engine::LogLevel::Error) + log.count(engine::LogLevel::Info), 1u);
        // One frame is not enough to finish the removal, so the next fill meets it half way and
        // must not log a second line.
        Frames(1);
        fill(8);
        EXPECT_EQ(log.count(engine::LogLevel::Error) + log.count(engine::LogLevel::Info), 1u);
        Frames(3);  // the removal is over: spawning works again, without a word
        // Zero fruitless attempts means that each of the first three spawns added a vehicle.
        EXPECT_EQ(fill(3), 0);
        EXPECT_EQ(log.count(engine::LogLevel::Error) + log.count(engine::LogLevel::Info), 1u);
        manager->DespawnAllTraffic();
        Frames(3);
    }
}

// A mission cycle removes the traffic and fills it again; the level-of-detail counters (which ration
// the ground rays) hold the live vehicles after each one.
TEST_F(Spawning, LevelOfDetailCountersHoldTheLiveVehiclesAfterEachRemovalAndRefill) {
    for (int l = 1; l < 4; ++l) AddLane(road, {20.0f * l, 0, 0}, {20.0f * l, 0, 100});
    // The starts at x = 0, 20, 40 and 60 are about 150, 151, 155 and 162 m away, so they also lie
    // beyond the 100 m within which spawns are refused.
    AddAnchor({0, 0, -150});  // the lanes' starts lie 150 m away or more: mode 2 or 3
    auto expectCountersMatchTheLanes = [&] {
        int inMode[4] = {0, 0, 0, 0};
        for (const TrafficLaneData& lane : Road(road).Lanes)
            for (const AIVehicleLaneData& e : lane.ActiveAIVehicles) {
                // The mode is checked before it is used as an index into inMode. A failed
                // assertion leaves only the lambda, and the test itself goes on.
                ASSERT_GE(e.CalculationMode, 0);
                ASSERT_LE(e.CalculationMode, 3);
                inMode[e.CalculationMode] += 1;
            }
        EXPECT_EQ(manager->CalcMode0Count, inMode[0]);
        EXPECT_EQ(manager->CalcMode1Count, inMode[1]);
        EXPECT_EQ(manager->CalcMode2Count, inMode[2]);
        EXPECT_EQ(manager->CalcMode3Count, inMode[3]);
    };
    // Several cycles, because a counter that kept a remainder after each removal would drift
    // further with each one.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        for (int i = 0; i < 200 && manager->TotalAIVehicles < 12; ++i)
            manager->SpawnRandomTrafficVehicle(road);
        ASSERT_GE(manager->TotalAIVehicles, 6);
        Frames(10);
        expectCountersMatchTheLanes();
        manager->DespawnAllTraffic();
        Frames(3);
        ASSERT_TRUE(manager->CarObjects.empty());
        // The lanes are empty now, so this demands zero in all four counters.
        expectCountersMatchTheLanes();
    }
}

TEST_F(Spawning, DespawnWithoutTrafficOrMapDoesNothing) {
    manager->DespawnAllTraffic();
    // No routine may be left waiting when there is nothing to remove.
    EXPECT_EQ(scene.routines().count(), 0u);
    SpawnAt(road, 0, 0.5f);
    // Now there is a vehicle but no active map: the call must leave the vehicle counted and start
    // no routine.
    manager->CachedActiveMap = -1;
    manager->DespawnAllTraffic();
    EXPECT_EQ(manager->TotalAIVehicles, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(Spawning, SparksAreUsedInTurn) {
    ASSERT_EQ(manager->SparkPool.size(), 5u);
    for (const SparkData& spark : manager->SparkPool) EXPECT_FALSE(spark.Particle->isPlaying());
    // SparkID names the slot the next call will use, so it is read before the activation. After
    // slot 4 it wraps to 0, and the sixth call has to move the first spark from x = 0 to x = 5.
    const int expected[] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager->SparkID, expected[i]);
        manager->ActivateSparkAt({1.0f * i, 2, 3});
        const SparkData& used = manager->SparkPool[static_cast<std::size_t>(expected[i])];
        expectNear(used.Obj->transform().position(), {1.0f * i, 2, 3});
        EXPECT_TRUE(used.Particle->isPlaying());
    }

    engine::LogCapture log;
    // An empty pool has no slot to take, so the call must end with one error line.
    manager->SparkPool.clear();
    manager->ActivateSparkAt({0, 0, 0});
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

TEST_F(Spawning, MapsClosedRoadsAndMonitoredTransforms) {
    const int piece = AddRoad(3);
    AddRoad(3);
    manager->CloseRoad(road);
    // Both pieces were added with intersection id 3, so this one call closes the two of them; the
    // plain road is closed by its own index.
    manager->CloseIntersection(3);
    EXPECT_TRUE(Road(road).RoadClosed && Road(piece).RoadClosed && Road(piece + 1).RoadClosed);
    // Map 0 is already active, and setting it again still reopens every road.
    manager->SetActiveMap(0);
    EXPECT_FALSE(Road(road).RoadClosed || Road(piece).RoadClosed || Road(piece + 1).RoadClosed);

    engine::LogCapture log;
    // Three roads exist, so index 9 is out of range. This call and the one for map 1 log one error
    // each, and the failed switch leaves map 0 active.
    manager->CloseRoad(9);
    manager->SetActiveMap(1);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_EQ(manager->CachedActiveMap, 0);

    engine::Transform& twice = AddAnchor({0, 0, 0});
    // Duplicates are kept, so two entries for this transform and one for the next give a count of
    // 3. Removing it drops both entries at once, from 3 to 1, and the cached count has to follow
    // the list.
    manager->AddMonitoredTransform(&twice);
    AddAnchor({1, 0, 0});
    EXPECT_EQ(manager->CachedTrafficMonitoredTransformCount, 3);
    manager->RemoveMonitoredTransform(&twice);
    EXPECT_EQ(manager->CachedTrafficMonitoredTransformCount, 1);
    EXPECT_EQ(manager->TrafficMonitoredTransforms.size(), 1u);
    manager->ClearMonitoredTransforms();
    EXPECT_EQ(manager->CachedTrafficMonitoredTransformCount, 0);
}

}  // namespace
}  // namespace traffic::testing
