#include "city/lane_network.h"

#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "city/city_layout.h"
#include "city/junction_plan.h"
#include "city/lane_curve.h"
#include "traffic/lane_bezier_handler.h"

namespace city {

using engine::SceneObject;
using engine::Transform;
using traffic::JointLaneData;

namespace {

struct ArmRoad {
    int road = -1;
    bool firstJunction = false;  // the junction is the road's first (its lanes 0 and 1 leave from it)
};

struct PlannedLane {
    LaneCurve curve;
    bool waitForClear = false;
    bool dontWait = false;
    std::vector<JointLaneData> joints;
    Transform* start = nullptr;
    traffic::LaneBezierHandler* handler = nullptr;
};

std::string laneName(int road, int lane) {
    std::string name = "Lane ";
    name += std::to_string(road);
    name += '.';
    name += std::to_string(lane);
    return name;
}

}  // namespace

LaneNetwork buildLaneNetwork(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed) {
    LaneNetwork network;
    SceneObject& root = scene.createObject("LaneNetwork");
    network.root = root;
    const int junctions = layout.junctionCount();
    std::vector<std::array<ArmRoad, CityLayout::kArms>> arms(static_cast<std::size_t>(junctions));
    auto arm = [&](int junction, int a) -> ArmRoad& {
        return arms[static_cast<std::size_t>(junction)][static_cast<std::size_t>(a)];
    };
    std::vector<std::vector<PlannedLane>> roads;

    // Ordinary roads: each junction owns the roads to its east and north.
    for (int j = 0; j < junctions; ++j) {
        for (int a : {CityLayout::kEast, CityLayout::kNorth}) {
            const int other = layout.neighbour(j, a);
            if (other < 0) continue;
            const int road = static_cast<int>(roads.size());
            const int back = CityLayout::opposite(a);
            arm(j, a) = {road, true};
            arm(other, back) = {road, false};
            std::vector<PlannedLane> lanes(4);
            for (int k = 0; k < 2; ++k) {
                lanes[static_cast<std::size_t>(k)].curve = {
                    layout.exitPoint(j, a, k), {}, layout.entryPoint(other, back, k)};
                lanes[static_cast<std::size_t>(2 + k)].curve = {
                    layout.exitPoint(other, back, k), {}, layout.entryPoint(j, a, k)};
            }
            roads.push_back(std::move(lanes));
        }
    }
    network.ordinaryRoadCount = static_cast<int>(roads.size());
    auto leavingLane = [&](int junction, int a, int k) {
        const ArmRoad& r = arm(junction, a);
        return JointLaneData{r.road, r.firstJunction ? k : 2 + k};
    };

    // One intersection piece per junction; lanes by the arm and lane they come from.
    std::vector<std::array<std::array<std::vector<int>, 2>, CityLayout::kArms>> fromMouth(
        static_cast<std::size_t>(junctions));
    for (int j = 0; j < junctions; ++j) {
        std::vector<PlannedLane> lanes;
        for (JunctionLane& plan : planJunction(layout, j, seed)) {
            fromMouth[static_cast<std::size_t>(j)][static_cast<std::size_t>(plan.fromArm)]
                     [static_cast<std::size_t>(plan.fromLane)]
                         .push_back(static_cast<int>(lanes.size()));
            PlannedLane lane;
            lane.curve = std::move(plan.curve);
            lane.waitForClear = plan.waitForClear;
            lane.dontWait = plan.dontWait;
            lane.joints.push_back(leavingLane(j, plan.toArm, plan.toLane));
            lanes.push_back(std::move(lane));
        }
        roads.push_back(std::move(lanes));
    }

    // Ordinary lanes end in a junction and go on into every lane leaving from where they end.
    for (int j = 0; j < junctions; ++j) {
        for (int a = 0; a < CityLayout::kArms; ++a) {
            const ArmRoad& r = arm(j, a);
            if (r.road < 0) continue;
            for (int k = 0; k < 2; ++k) {
                PlannedLane& arriving = roads[static_cast<std::size_t>(r.road)]
                                             [static_cast<std::size_t>(r.firstJunction ? 2 + k : k)];
                for (int target : fromMouth[static_cast<std::size_t>(j)][static_cast<std::size_t>(a)]
                                           [static_cast<std::size_t>(k)]) {
                    arriving.joints.push_back({network.ordinaryRoadCount + j, target});
                }
            }
        }
    }

    // The objects: a road object per road, a start point object per lane, then the curves, whose end
    // point is the start point of the first lane they join (all joined lanes start there).
    std::vector<SceneObject*> roadObjects;
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const int junction = static_cast<int>(r) - network.ordinaryRoadCount;  // negative: an ordinary road
        std::string name = junction >= 0 ? "Junction " : "Road ";
        name += std::to_string(junction >= 0 ? junction : static_cast<int>(r));
        SceneObject& roadObject = scene.createObject(std::move(name), &root.transform());
        roadObjects.push_back(&roadObject);
        for (std::size_t l = 0; l < roads[r].size(); ++l) {
            SceneObject& start = scene.createObject(laneName(static_cast<int>(r), static_cast<int>(l)),
                                                    &roadObject.transform());
            start.transform().setPosition(roads[r][l].curve.start);
            roads[r][l].start = &start.transform();
        }
    }
    auto startOf = [&](const JointLaneData& joint) -> Transform& {
        return *roads[static_cast<std::size_t>(joint.RoadID)][static_cast<std::size_t>(joint.LaneID)].start;
    };

    traffic::MapTrafficData& map = network.map;
    map.RoadData.resize(roads.size());
    map.RoadCount = static_cast<int>(roads.size());
    // Every lane list first, one after another: the manager walks all lanes of every road each frame,
    // and lists that lie in road order in memory keep that walk out of the cache misses.
    for (std::size_t r = 0; r < roads.size(); ++r) map.RoadData[r].Lanes.resize(roads[r].size());
    // The curves likewise, before anything else is allocated between them: the walk reads the curve
    // of every lane that holds a vehicle.
    for (auto& lanes : roads) {
        for (PlannedLane& planned : lanes)
            planned.handler = &planned.start->object().add<traffic::LaneBezierHandler>();
    }
    for (std::size_t r = 0; r < roads.size(); ++r) {
        traffic::TrafficRoadData& road = map.RoadData[r];
        road.RoadObj = *roadObjects[r];
        const int junction = static_cast<int>(r) - network.ordinaryRoadCount;
        road.IntersectionID = junction >= 0 ? junction : -1;
        road.LaneCount = static_cast<int>(roads[r].size());
        for (std::size_t l = 0; l < roads[r].size(); ++l) {
            PlannedLane& planned = roads[r][l];
            Transform* end = nullptr;
            if (!planned.joints.empty()) {
                end = &startOf(planned.joints.front());
            } else {  // a lane that joins nothing ends on an object of its own
                SceneObject& own = scene.createObject("End", planned.start);
                own.transform().setPosition(planned.curve.end);
                end = &own.transform();
            }
            traffic::LaneBezierHandler& curve = *planned.handler;
            authorLaneCurve(curve, planned.curve, *end);
            curve.IsIntersection = road.IntersectionID >= 0;
            curve.WaitForClearIntersection = planned.waitForClear;
            curve.DontWaitForThisLane = planned.dontWait;
            for (const JointLaneData& joint : planned.joints) curve.JointLanes.emplace_back(startOf(joint));

            traffic::TrafficLaneData& lane = road.Lanes[l];
            lane.StartLane = *planned.start;
            lane.EndLane = *end;
            lane.Bezier = curve;
            lane.RoadID = static_cast<int>(r);
            lane.WaitForClearIntersection = planned.waitForClear;
            lane.DontWaitForThisLane = planned.dontWait;
            lane.JointLanes = planned.joints;
            lane.JointLaneCount = static_cast<int>(planned.joints.size());
        }
    }
    return network;
}

}  // namespace city
