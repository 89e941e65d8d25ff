// The network check names every broken rule of an authored lane network, one line each.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/network_check.h"

namespace traffic {
namespace {

// Two ordinary one-lane roads, each joined to the other: a sound little loop.
class NetworkCheck : public ::testing::Test {
  protected:
    // Each call creates its own four objects in the fixture's scene, so two maps from loop() share
    // no curve and a change to one leaves the other whole. The map only refers to the curves; the
    // scene member keeps them alive after this returns.
    MapTrafficData loop() {
        MapTrafficData map;
        map.RoadCount = 2;
        map.RoadData.resize(2);
        for (int r = 0; r < 2; ++r) {
            TrafficRoadData& road = map.RoadData[static_cast<std::size_t>(r)];
            road.LaneCount = 1;
            road.Lanes.resize(1);
            TrafficLaneData& lane = road.Lanes[0];
            engine::SceneObject& start = scene.createObject("start");
            engine::SceneObject& end = scene.createObject("end");
            auto& curve = start.add<LaneBezierHandler>();
            curve.IsStartPoint = true;
            curve.EndPoint = end.transform();
            lane.Bezier = curve;
            lane.RoadID = r;
            // 1 - r is the other road: road 0 joins {1, 0} and road 1 joins {0, 0}.
            lane.JointLanes = {{1 - r, 0}};
            lane.JointLaneCount = 1;
        }
        return map;
    }

    engine::Scene scene;
};

TEST_F(NetworkCheck, ASoundNetworkHasNoFaults) {
    EXPECT_TRUE(FindNetworkFaults(loop()).empty());
    // A map without roads counts as sound.
    EXPECT_TRUE(FindNetworkFaults(MapTrafficData{}).empty());
}

struct Breakage {
    const char* fault;  // a piece of the one line expected
    std::function<void(MapTrafficData&)> breakIt;
};

TEST_F(NetworkCheck, NamesEachBrokenRuleInOneLine) {
    auto lane = [](MapTrafficData& m, int r) -> TrafficLaneData& {
        return m.RoadData[static_cast<std::size_t>(r)].Lanes[0];
    };
    // Each row must break one rule and no second one, as the loop below accepts exactly one fault.
    // Removing a curve therefore has to give just "has no curve", without further lines about its
    // start mark or EndPoint. The joint rows sit just outside the valid ranges, which are roads 0
    // to 1 and lane 0.
    const Breakage rows[] = {
        {"map: RoadCount is 3 but RoadData holds 2", [](MapTrafficData& m) { m.RoadCount = 3; }},
        {"road 1: LaneCount is 0 but Lanes holds 1", [](MapTrafficData& m) { m.RoadData[1].LaneCount = 0; }},
        {"road 0: IntersectionID is -2", [](MapTrafficData& m) { m.RoadData[0].IntersectionID = -2; }},
        {"road 0 lane 0: JointLaneCount is 2 but JointLanes holds 1",
         [&](MapTrafficData& m) { lane(m, 0).JointLaneCount = 2; }},
        {"road 1 lane 0: TotalActiveAIVehicles is 1 but ActiveAIVehicles holds 0",
         [&](MapTrafficData& m) { lane(m, 1).TotalActiveAIVehicles = 1; }},
        {"road 1 lane 0: RoadID is 0 but the lane belongs to road 1",
         [&](MapTrafficData& m) { lane(m, 1).RoadID = 0; }},
        {"road 0 lane 0: has no curve", [&](MapTrafficData& m) { lane(m, 0).Bezier.reset(); }},
        {"road 1 lane 0: its curve is not marked IsStartPoint",
         [&](MapTrafficData& m) { lane(m, 1).Bezier->IsStartPoint = false; }},
        {"road 0 lane 0: its curve has no EndPoint",
         [&](MapTrafficData& m) { lane(m, 0).Bezier->EndPoint.reset(); }},
        {"road 0 lane 0 joint 0: names road 2 of 2",
         [&](MapTrafficData& m) { lane(m, 0).JointLanes[0].RoadID = 2; }},
        {"road 1 lane 0 joint 0: names road -1 of 2",
         [&](MapTrafficData& m) { lane(m, 1).JointLanes[0].RoadID = -1; }},
        {"road 0 lane 0 joint 0: names lane 1 of road 1, which has 1",
         [&](MapTrafficData& m) { lane(m, 0).JointLanes[0].LaneID = 1; }},
    };
    for (const Breakage& row : rows) {
        SCOPED_TRACE(row.fault);
        // A fresh map per row keeps an earlier breakage, even one written into the curve itself,
        // out of this row.
        MapTrafficData map = loop();
        row.breakIt(map);
        const std::vector<std::string> faults = FindNetworkFaults(map);
        // Must be an ASSERT: faults[0] below needs an element to exist.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(row.fault), std::string::npos) << faults[0];
    }
}

TEST_F(NetworkCheck, ListsEveryFaultNotJustTheFirst) {
    MapTrafficData map = loop();
    map.RoadCount = 5;
    map.RoadData[0].Lanes[0].RoadID = 1;
    map.RoadData[1].Lanes[0].JointLanes.push_back({0, 7});  // also leaves the count behind
    // The four are RoadCount 5 against 2 roads, road 0's lane claiming road 1, road 1's lane
    // holding two joints with a JointLaneCount of 1, and its new joint naming lane 7 of road 0,
    // which has one lane.
    EXPECT_EQ(FindNetworkFaults(map).size(), 4u);
}

}  // namespace
}  // namespace traffic
