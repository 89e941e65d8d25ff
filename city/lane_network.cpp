#include "city/lane_network.h"

#include <array>
#include <string>

#include "city/city_layout.h"
#include "city/junction_plan.h"
#include "city/lane_curve.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "traffic/lane_bezier_handler.h"

namespace city {

using engine::SceneObject;
using engine::Transform;
using traffic::JointLaneData;

namespace {

constexpr int kLanesEachWay = 2;  // an ordinary road's lanes in each direction: 0 inner, 1 outer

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

// A junction piece's lanes by where they come from: the arm, then the arriving lane on it.
using MouthLanes = std::array<std::array<std::vector<int>, kLanesEachWay>, CityLayout::kArms>;

// Roads, lanes, junctions and arms are numbered in int, as the layout and the traffic's records number
// them; every number used here is one of theirs, so never negative.
template <class Container>
auto& at(Container& container, int index) {
    return container[static_cast<std::size_t>(index)];
}

std::string laneName(int road, int lane) {
    std::string name = "Lane ";
    name += std::to_string(road);
    name += '.';
    name += std::to_string(lane);
    return name;
}

// The network, planned road by road before any object exists, then built in the order the traffic
// walks it. Roads 0 .. ordinaryRoads-1 are ordinary; junction j's piece is road ordinaryRoads + j.
class LanePlanner {
  public:
    explicit LanePlanner(const CityLayout& layout)
        : layout_(layout), arms_(static_cast<std::size_t>(layout.junctionCount())), mouths_(arms_.size()) {}

    void planOrdinaryRoads();
    void planJunctionPieces(std::uint64_t seed);
    void joinRoadsToJunctions();
    void createObjects(engine::Scene& scene, SceneObject& root);
    void fillMap(engine::Scene& scene, traffic::MapTrafficData& map);

    int ordinaryRoads() const { return ordinaryRoads_; }

  private:
    int roadCount() const { return static_cast<int>(roads_.size()); }
    int junctionOf(int road) const { return road - ordinaryRoads_; }  // negative: an ordinary road
    ArmRoad& arm(int junction, int a) { return at(at(arms_, junction), a); }
    PlannedLane& lane(const JointLaneData& joint) { return at(at(roads_, joint.RoadID), joint.LaneID); }
    // The lane of the road on arm `a` that leaves the junction as its lane `k`.
    JointLaneData leavingLane(int junction, int a, int k);
    // Where the lane's curve ends: the start of the first lane it joins (all joined lanes start there),
    // or an end object of its own.
    Transform& endOf(engine::Scene& scene, PlannedLane& planned);
    void fillLane(engine::Scene& scene, traffic::TrafficRoadData& road, int roadId, int laneId);

    const CityLayout& layout_;
    std::vector<std::array<ArmRoad, CityLayout::kArms>> arms_;  // by junction, by arm
    std::vector<MouthLanes> mouths_;                            // by junction
    std::vector<std::vector<PlannedLane>> roads_;
    std::vector<SceneObject*> roadObjects_;
    int ordinaryRoads_ = 0;
};

// Each junction owns the roads to its east and north: lanes 0 and 1 run from it, 2 and 3 back.
void LanePlanner::planOrdinaryRoads() {
    for (int j = 0; j < layout_.junctionCount(); ++j) {
        for (int a : {CityLayout::kEast, CityLayout::kNorth}) {
            const int other = layout_.neighbour(j, a);
            if (other < 0) continue;
            const int back = CityLayout::opposite(a);
            arm(j, a) = {roadCount(), true};
            arm(other, back) = {roadCount(), false};
            std::vector<PlannedLane> lanes(2 * kLanesEachWay);
            for (int k = 0; k < kLanesEachWay; ++k) {
                at(lanes, k).curve = {layout_.exitPoint(j, a, k), {}, layout_.entryPoint(other, back, k)};
                at(lanes, kLanesEachWay + k).curve = {
                    layout_.exitPoint(other, back, k), {}, layout_.entryPoint(j, a, k)};
            }
            roads_.push_back(std::move(lanes));
        }
    }
    ordinaryRoads_ = roadCount();
}

JointLaneData LanePlanner::leavingLane(int junction, int a, int k) {
    const ArmRoad& r = arm(junction, a);
    return JointLaneData{r.road, r.firstJunction ? k : kLanesEachWay + k};
}

// One piece per junction, every lane through it joined to the road lane it leaves by.
void LanePlanner::planJunctionPieces(std::uint64_t seed) {
    for (int j = 0; j < layout_.junctionCount(); ++j) {
        std::vector<PlannedLane> lanes;
        for (JunctionLane& plan : planJunction(layout_, j, seed)) {
            at(at(at(mouths_, j), plan.fromArm), plan.fromLane).push_back(static_cast<int>(lanes.size()));
            PlannedLane lane;
            lane.curve = std::move(plan.curve);
            lane.waitForClear = plan.waitForClear;
            lane.dontWait = plan.dontWait;
            lane.joints.push_back(leavingLane(j, plan.toArm, plan.toLane));
            lanes.push_back(std::move(lane));
        }
        roads_.push_back(std::move(lanes));
    }
}

// Ordinary lanes end in a junction and go on into every lane of its piece leaving from where they end.
void LanePlanner::joinRoadsToJunctions() {
    for (int j = 0; j < layout_.junctionCount(); ++j) {
        for (int a = 0; a < CityLayout::kArms; ++a) {
            const ArmRoad& r = arm(j, a);
            if (r.road < 0) continue;
            for (int k = 0; k < kLanesEachWay; ++k) {
                PlannedLane& arriving = lane({r.road, r.firstJunction ? kLanesEachWay + k : k});
                for (int target : at(at(at(mouths_, j), a), k))
                    arriving.joints.push_back({ordinaryRoads_ + j, target});
            }
        }
    }
}

// A road object per road under the root, and a start point object per lane under its road.
void LanePlanner::createObjects(engine::Scene& scene, SceneObject& root) {
    for (int r = 0; r < roadCount(); ++r) {
        const int junction = junctionOf(r);
        std::string name = junction >= 0 ? "Junction " : "Road ";
        name += std::to_string(junction >= 0 ? junction : r);
        SceneObject& roadObject = scene.createObject(std::move(name), &root.transform());
        roadObjects_.push_back(&roadObject);
        std::vector<PlannedLane>& lanes = at(roads_, r);
        for (int l = 0; l < static_cast<int>(lanes.size()); ++l) {
            SceneObject& start = scene.createObject(laneName(r, l), &roadObject.transform());
            start.transform().setPosition(at(lanes, l).curve.start);
            at(lanes, l).start = &start.transform();
        }
    }
}

Transform& LanePlanner::endOf(engine::Scene& scene, PlannedLane& planned) {
    if (!planned.joints.empty()) return *lane(planned.joints.front()).start;
    SceneObject& own = scene.createObject("End", planned.start);
    own.transform().setPosition(planned.curve.end);
    return own.transform();
}

void LanePlanner::fillLane(engine::Scene& scene, traffic::TrafficRoadData& road, int roadId, int laneId) {
    PlannedLane& planned = lane({roadId, laneId});
    Transform& end = endOf(scene, planned);
    traffic::LaneBezierHandler& curve = *planned.handler;
    authorLaneCurve(curve, planned.curve, end);
    curve.IsIntersection = road.IntersectionID >= 0;
    curve.WaitForClearIntersection = planned.waitForClear;
    curve.DontWaitForThisLane = planned.dontWait;
    for (const JointLaneData& joint : planned.joints) curve.JointLanes.emplace_back(*lane(joint).start);

    traffic::TrafficLaneData& record = at(road.Lanes, laneId);
    record.StartLane = *planned.start;
    record.EndLane = end;
    record.Bezier = curve;
    record.RoadID = roadId;
    record.WaitForClearIntersection = planned.waitForClear;
    record.DontWaitForThisLane = planned.dontWait;
    record.JointLanes = planned.joints;
    record.JointLaneCount = static_cast<int>(planned.joints.size());
}

// The map's records and the lanes' curves, laid out for the traffic manager's walk.
void LanePlanner::fillMap(engine::Scene& scene, traffic::MapTrafficData& map) {
    map.RoadData.resize(roads_.size());
    map.RoadCount = roadCount();
    // Every lane list first, one after another: the manager walks all lanes of every road each frame,
    // and lists that lie in road order in memory keep that walk out of the cache misses.
    for (int r = 0; r < roadCount(); ++r) at(map.RoadData, r).Lanes.resize(at(roads_, r).size());
    // The curves likewise, before anything else is allocated between them: the walk reads the curve
    // of every lane that holds a vehicle.
    for (auto& lanes : roads_) {
        for (PlannedLane& planned : lanes)
            planned.handler = &planned.start->object().add<traffic::LaneBezierHandler>();
    }
    for (int r = 0; r < roadCount(); ++r) {
        traffic::TrafficRoadData& road = at(map.RoadData, r);
        road.RoadObj = *at(roadObjects_, r);
        road.IntersectionID = junctionOf(r) >= 0 ? junctionOf(r) : -1;
        road.LaneCount = static_cast<int>(at(roads_, r).size());
        for (int l = 0; l < road.LaneCount; ++l) fillLane(scene, road, r, l);
    }
}

}  // namespace

LaneNetwork buildLaneNetwork(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed) {
    LaneNetwork network;
    SceneObject& root = scene.createObject("LaneNetwork");
    network.root = root;
    LanePlanner planner(layout);
    planner.planOrdinaryRoads();
    planner.planJunctionPieces(seed);
    planner.joinRoadsToJunctions();
    network.ordinaryRoadCount = planner.ordinaryRoads();
    planner.createObjects(scene, root);
    planner.fillMap(scene, network.map);
    return network;
}

}  // namespace city
