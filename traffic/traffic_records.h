#pragma once
// The records of the traffic: the authored lane network of each map (roads, lanes, joints), the entry
// a vehicle holds on the lane it is on, the manager's record of each spawned vehicle, and the pooled
// spark. Lane progress runs 0..1 along one lane's curve; a lane speed of 1.0 is 15 metres per second.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/huge_page_memory.h"
#include "engine/core/inline_vector.h"
#include "engine/core/object_template.h"
#include "engine/core/types.h"

namespace engine {
class PhysicsBody;
class ParticleEffect;
class SceneObject;
class SoundEmitter;
class Transform;
}  // namespace engine

namespace traffic {

class AICarHandler;
class LaneBezierHandler;

// The manager's enumerations (TrafficLaneManager aliases them); stored as 32-bit integers.
enum class ActionWhenHit : std::int32_t {
    NothingIgnoreCollisions = 0,
    StopBecomePhysical = 1,
    SmartAIDynamicallyRejoin = 2
};
enum class ActionWhenFar : std::int32_t { MoveInactiveUnderground = 0, DisableVehicleObject = 1 };
enum class UpdateModes : std::int32_t { PerFrame = 0, PerPhysicsStep = 1 };
enum class BlockageType : std::int32_t { Player = 0, AI = 1, PlayerSiren = 2, None = 3 };

// The levels of detail of a lane entry (AIVehicleLaneData::CalculationMode), by the distance to the
// nearest monitored transform (level_of_detail.cpp). The near ones, up to Middle, are placed on their
// lanes and their handlers ticked; Far ones move unseen, parked, without collisions.
struct CalcMode {
    static constexpr int Nearest = 0;       // interpolated, wheels spun, tests for the player ahead
    static constexpr int Near = 1;          // solid, looks ahead into the joined lanes
    static constexpr int Middle = 2;        // placed but not solid; no look-ahead
    static constexpr int Far = 3;           // parked; moves along the lanes' chords
    static constexpr int Unclassified = 4;  // just spawned, counted nowhere yet
    static constexpr int Count = 4;         // the classified modes, Nearest .. Far
};
constexpr bool IsNearMode(int Mode) {
    return Mode >= CalcMode::Nearest && Mode <= CalcMode::Middle;
}

// A joint names the lane a vehicle may continue into: road index in the active map, lane index in it.
struct JointLaneData {
    int RoadID = 0;
    int LaneID = 0;
};

// A vehicle's entry on the lane it is on. Moving to another lane makes a new entry there with copied
// values and removes this one; entries are never shared between lanes.
struct AIVehicleLaneData {
    AIVehicleLaneData(int InVehicleID, float InVehicleProgress, float InSpeed, int InCalculationMode)
        : VehicleID(InVehicleID),
          VehicleProgress(InVehicleProgress),
          VehicleSpeed(InSpeed),
          CalculationMode(InCalculationMode) {}

    int VehicleID;          // index in the manager's CarObjects, fixed for the vehicle's life
    float VehicleProgress;  // 0..1 along this lane
    float VehicleSpeed;     // fraction of the lane speed (1.0 = 15 m/s); 0 = stopped
    int CalculationMode;    // a CalcMode
    float TimeUntilNextProgressCheck = 0;
    float TimeUntilNextDistanceCheck = 0;
    float TimeUntilHornCanBeUsedAgain = 0;
    BlockageType LastBlockageReason = BlockageType::None;
};

// A lane starts a cache line, and its first line holds what the lane walk reads of every occupied lane
// each frame, and what the intersection checks read of every lane of a piece: the counts, the wait
// flags and the first entry (most lanes hold none or one or two vehicles, and their entries are kept in
// the record).
struct alignas(64) TrafficLaneData {
    int TotalActiveAIVehicles = 0;  // == ActiveAIVehicles.size()
    // The curve's GetLength(10), remembered here by the manager the first time it asks: the lane walks
    // ask it for every vehicle, and the curve component lives far away in memory. A lane's length does
    // not change while the game runs (only an authoring regeneration recomputes it).
    float KnownLength = 0;
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;
    // In the order the vehicles entered. Appending may move the entries: hold indices, not references,
    // across an append to the same lane.
    engine::InlineVector<AIVehicleLaneData, 2> ActiveAIVehicles;
    engine::Ref<LaneBezierHandler> Bezier;  // the lane's curve
    int JointLaneCount = 0;                 // == JointLanes.size(); 0 is a dead end
    int RoadID = 0;                         // index of the road holding this lane
    int TotalInactiveAIVehicles = 0;        // kept for the record; only ever reset to 0
    std::vector<JointLaneData> JointLanes;
    engine::Ref<engine::Transform> StartLane;  // authored references, not read by the traffic logic
    engine::Ref<engine::Transform> EndLane;
};

struct TrafficRoadData {
    engine::Ref<engine::SceneObject> RoadObj;  // authored, not read by the traffic logic
    int LaneCount = 0;                         // == Lanes.size()
    int IntersectionID = -1;                   // -1 an ordinary road, else the intersection it belongs to
    bool RoadClosed = false;                   // run time: no vehicle joins its lanes from a joint
    // On huge pages: the lane walk reads lanes all over a big city's many megabytes every frame.
    engine::HugePageVector<TrafficLaneData> Lanes;
};

struct MapTrafficData {
    int RoadCount = 0;  // == RoadData.size()
    std::vector<TrafficRoadData> RoadData;
};

// How many roads, lanes and joints the loops may walk: the count field, but never past its list (a
// network whose counts disagree with its lists is a fault the network check reports).
inline int RoadCountOf(const MapTrafficData& map) {
    return std::min(map.RoadCount, static_cast<int>(map.RoadData.size()));
}
inline int LaneCountOf(const TrafficRoadData& road) {
    return std::min(road.LaneCount, static_cast<int>(road.Lanes.size()));
}
inline int JointCountOf(const TrafficLaneData& lane) {
    return std::min(lane.JointLaneCount, static_cast<int>(lane.JointLanes.size()));
}

// The manager's record of one spawned vehicle (shared: the vehicle's handler holds it too). The fields
// the lane walk reads for every vehicle each frame come first, and a record starts a cache line, so a
// far vehicle costs the walk one line.
struct alignas(64) VehicleTrafficData {
    VehicleTrafficData(engine::Ref<engine::SceneObject> InObj,
                       std::vector<engine::Ref<engine::Transform>> InWheels,
                       engine::Ref<engine::SoundEmitter> InHornAudio,
                       engine::Ref<engine::PhysicsBody> InRigidbody, engine::Ref<AICarHandler> InCarHandler);

    float Speed = 0;       // copy of the lane entry's VehicleSpeed
    bool IsOnRoad = true;  // on its lane and moved by the manager; false while a free physics body
    bool IsChangingLane = false;
    bool IsAllowedOffRoadMovement = false;
    engine::Ref<AICarHandler> CarHandler;
    engine::Vec3 LastTargetPosition{0, 0, 0};  // where the body is placed on its lane; the rejoin target
    engine::Vec3 LaneChangePositionOffset{0, 0, 0};
    engine::Ref<engine::SceneObject> VehicleObj;
    engine::Ref<engine::PhysicsBody> VehicleRigidbody;   // kinematic while on its lane
    std::vector<engine::Ref<engine::Transform>> Wheels;  // visible wheels, spun in mode 0
    engine::Ref<engine::SoundEmitter> HornAudio;
    float FleeWhenHitChance = 0;
    float TimeSinceLastValidRaycast = 0;
    engine::Vec3 RaycastUpVector{0, 0, 0};
    float LastYPoint = 0;
    float RaycastYPoint = 0;
    float LastYBezierPos = 0;
};

// An authored vehicle template of the manager: only the template to copy is read.
struct VehicleTemplateData {
    engine::ObjectTemplate VehicleObj;
    float FleeWhenHitChance = 0;
};

// One pooled spark effect; made silent until used.
struct SparkData {
    explicit SparkData(engine::Ref<engine::SceneObject> InObj);

    engine::Ref<engine::SceneObject> Obj;
    engine::Ref<engine::ParticleEffect> Particle;
};

}  // namespace traffic
