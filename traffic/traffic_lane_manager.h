#pragma once
// The city traffic: the lane networks of all maps, the vehicle templates and the spawned vehicles. It
// spawns vehicles one at a time at random places, moves them along their lanes every frame and every
// physics step with a level of detail by distance to the monitored transforms (the points the traffic
// is simulated around in detail), keeps them apart, makes them wait at lane ends and intersections,
// aligns them to the road, removes all traffic over several frames, and keeps a pool of five sparks.
// Reached through TrafficLaneManager::Instance.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"
#include "traffic/traffic_records.h"

namespace engine {
class Material;
class PhysicsBody;
class SceneObject;
class SoundClip;
class SoundEmitter;
class Transform;
}  // namespace engine

namespace traffic {

// The lane's GetLength(10) (0 without a curve), remembered on the lane after the first ask; inline for
// the lane walks, which ask it for every vehicle.
float MeasureLaneLength(TrafficLaneData& Lane);
inline float LaneLength(TrafficLaneData& Lane) {
    return Lane.KnownLength > 0 ? Lane.KnownLength : MeasureLaneLength(Lane);
}

class TrafficLaneManager : public engine::Component {
  public:
    using ActionWhenHit = traffic::ActionWhenHit;
    using ActionWhenFar = traffic::ActionWhenFar;
    using UpdateModes = traffic::UpdateModes;
    using BlockageType = traffic::BlockageType;

    static engine::Ref<TrafficLaneManager> Instance;

    // Authored settings.
    ActionWhenHit TrafficActionWhenHit = ActionWhenHit::NothingIgnoreCollisions;
    ActionWhenFar TrafficActionWhenFar = ActionWhenFar::MoveInactiveUnderground;
    UpdateModes UpdateMovementOn = UpdateModes::PerFrame;      // bodies placed per frame or per step
    UpdateModes UpdateCalculationsOn = UpdateModes::PerFrame;  // lane movement per frame or per step
    float DistanceBetweenVehicles = 10;                        // metres
    float AveragePlayerMass = 1000;                            // spawned masses are scaled by this / 6000
    bool StopForOffRoadCars = true;
    bool ShortRoadOptimization = false;
    bool OnlyRaycastWhenActivated = false;
    bool NeverRaycast = false;
    bool EditorDebugMode = false;
    int MapCount = 0;  // not maintained
    std::vector<MapTrafficData> TrafficData;
    std::vector<VehicleTemplateData> CarTemplates;                // at least one
    std::vector<std::shared_ptr<VehicleTrafficData>> CarObjects;  // index = VehicleID
    int TotalAIVehicles = 0;
    std::uint32_t RoadLayer = 0;  // layer masks
    std::uint32_t PlayerLayer = 0;
    std::uint32_t AILayer = 0;
    std::uint32_t ObstacleLayer = 0;
    engine::ObjectTemplate HitParticle;
    engine::Ref<engine::SoundEmitter> HitSource;
    std::shared_ptr<engine::SoundClip> BigHitSound;
    std::shared_ptr<engine::SoundClip> SmallHitSound;
    std::shared_ptr<engine::Material> BurntMaterial;
    engine::ObjectTemplate SmokeParticlesTemplate;
    engine::ObjectTemplate FireParticlesTemplate;
    engine::ObjectTemplate ExplosionParticlesTemplate;

    // Run-time state.
    std::vector<SparkData> SparkPool;
    int SparkID = 0;
    int CachedGraphicsTier = 0;
    const engine::Vec3 DespawnCarPosition{0, -10000, 0};
    const float LaneWidth = 2;  // half-width of a lane for the player-in-the-way test
    int CachedActiveMap = -1;
    MapTrafficData* ActiveMapTrafficData = nullptr;  // TrafficData[CachedActiveMap]
    std::vector<engine::Ref<engine::Transform>> TrafficMonitoredTransforms;
    int CachedTrafficMonitoredTransformCount = 0;
    int RaycastCounterFrame = 0;  // not used
    int FrameCounter = 0;         // not used
    int CalcMode3Count = 0;
    int CalcMode2Count = 0;
    int CalcMode1Count = 0;
    int CalcMode0Count = 0;
    int RaycastsThisFrame = 0;
    int MaxRaycastsPerFrame = 0;
    // Smoke and fire templates found to hold no particle effect: said once, and not copied again.
    std::vector<engine::ObjectTemplate> EffectTemplatesWithoutParticles;

    void SetActiveMap(int MapID);
    void AddMonitoredTransform(engine::Ref<engine::Transform> InTransform);
    void RemoveMonitoredTransform(engine::Ref<engine::Transform> InTransform);
    void ClearMonitoredTransforms();
    // Adds at most one vehicle; a negative road or lane is chosen at random.
    void SpawnRandomTrafficVehicle(int ForceRoad = -1, int ForceLane = -1);
    // Over the next frames, twenty vehicles a frame; the level-of-detail counters end at zero. Spawns
    // decline meanwhile.
    void DespawnAllTraffic();
    void CloseRoad(int RoadID);
    void CloseIntersection(int IntersectionID);
    void ResetAllClosedRoads();
    const std::vector<std::shared_ptr<VehicleTrafficData>>& GetCarData() const { return CarObjects; }
    void ActivateSparkAt(engine::Vec3 InPos);
    void CreateSparkPool();

    BlockageType IsVehicleInProgress(TrafficLaneData& SelectedLane, float MinProgress,
                                     int CalculationMode = CalcMode::Nearest,
                                     float DistanceMultiplier = 1.0f);
    bool CanJoinLane(TrafficLaneData& NewLane, const AIVehicleLaneData& CurVehicleLaneData, float CarDistance,
                     bool IsRoadChange = false);
    TrafficLaneData& GetLane(const JointLaneData& LaneData);
    // Sets the vehicle's level of detail and body state; seconds until its next distance check.
    float UpdateAICalculationMode(AIVehicleLaneData& LaneData, TrafficLaneData& CurLane,
                                  engine::Vec3 Position);
    static engine::Vec2 GetVector2NoY(engine::Vec3 Input) { return {Input.x, Input.z}; }
    static engine::Vec3 GetVector3CustomY(engine::Vec2 Input, float CustomY) {
        return {Input.x, CustomY, Input.y};
    }

    void onCreate() override;
    void onFrame() override;        // the per-frame step
    void onPhysicsStep() override;  // the per-physics step
    void onDestroyed() override;

  private:
    friend struct TrafficLaneManagerProbe;  // tests and tools reach the private steps through it

    engine::Routine DoDespawnAllTraffic();
    void UpdateAIMovement(TrafficRoadData& CurRoad, float DeltaTime);
    // One vehicle's blockage check; and its move into a joined lane at its lane's end (true when the
    // entry has left the lane, false while it waits there).
    void CheckProgress(TrafficLaneData& Lane, AIVehicleLaneData& Entry, VehicleTrafficData& Vehicle,
                       float DeltaTime);
    bool TryLeaveLane(TrafficLaneData& Lane, int RoadIndex, int LaneIndex, std::size_t EntryIndex);
    BlockageType GetTrafficBlockState(TrafficLaneData& SelectedLane, float MinProgress, float MaxProgress);
    // One walk over the occupied roads of the active map, for the frame or the physics step: each road's
    // vehicles moved along their lanes when `Move`; then its near vehicles (modes Nearest to Middle)
    // placed on their lanes when `Place`, and in the physics step the knocked-off ones given their
    // handler's step work.
    template <bool PhysicsStep>
    void WalkRoads(bool Move, bool Place);
    // The near vehicles of one road, in the order of its occupied lanes; under ShortRoadOptimization a
    // far vehicle ends the road. False when a vehicle without a body drops the rest of the step.
    template <bool PhysicsStep>
    bool PlaceRoadBodies(TrafficRoadData& CurRoad, int RoadIndex, bool Place);
    void PlaceBody(VehicleTrafficData& Vehicle);
    void RenewRaycastBudget();
    // Squared distance from Position to the nearest live monitored transform; the largest float when
    // there is none.
    float NearestMonitoredDistanceSq(engine::Vec3 Position) const;
    void EnterCalculationMode(AIVehicleLaneData& LaneData, int Mode, int RoadIndex);
    void AlignToRoad(VehicleTrafficData& CurCarData, TrafficLaneData& CurLane,
                     AIVehicleLaneData& CurVehicleLaneData, engine::Vec3 WantedVehiclePosition,
                     float DeltaTime, bool ForceRaycast = false);

    engine::RoutineId DespawnRoutine;       // the running DoDespawnAllTraffic, if any
    engine::RoutineId SpawnDeclinedDuring;  // the removal a declined spawn was last logged for

    // How many vehicles each road of the active map holds and which of its lanes hold any, packed
    // densely: the walks over every lane each frame and step pass the empty ones without reading their
    // records, which in a big city are most of tens of thousands (lane_occupancy.cpp).
    struct LaneOccupancy {
        std::vector<int> road;      // vehicles per road
        std::vector<int> nearRoad;  // per road: vehicles in the near modes, the ones placed
        // Per road, a bit for each of its first kMaskedLanes lanes that holds a vehicle: the walks find a
        // road's occupied lanes without reading every lane's record.
        static constexpr int kMaskedLanes = 64;
        std::vector<std::uint64_t> laneMask;
    };
    LaneOccupancy Occupancy;

    // Vehicle records are made side by side in blocks: the lane walks read one per vehicle every frame,
    // and records scattered among the vehicles' many objects cost a cache miss each. A block lives while
    // any of its records is held (the handlers hold theirs until their vehicle is gone).
    struct VehicleRecordBlock {
        static constexpr std::size_t kRecords = 256;
        engine::HugePageVector<VehicleTrafficData> records;  // reserved to kRecords: never moves
    };
    std::shared_ptr<VehicleRecordBlock> RecordBlock;
    std::shared_ptr<VehicleTrafficData> MakeVehicleRecord(engine::Ref<engine::SceneObject> Obj,
                                                          std::vector<engine::Ref<engine::Transform>> Wheels,
                                                          engine::Ref<engine::SoundEmitter> Horn,
                                                          engine::Ref<engine::PhysicsBody> Body,
                                                          engine::Ref<AICarHandler> Handler);
    // The walk over every occupied lane each frame waits on memory in a big city: each lane's record and
    // each vehicle's record is a cache miss, and the walk learns where the next one is only as it goes.
    // So it asks for them early, some occupied roads ahead of where it is (walk_ahead.cpp): first the
    // lane records, found from the occupied-lane bits alone, then, once those are near, the vehicle
    // records their entries name. Asking early changes nothing but when the memory arrives.
    struct WalkAhead {
        int laneRoad = 0;    // the next road whose lane records are to be asked for
        int lanesLead = 0;   // roads asked for ahead of the walk
        int recordRoad = 0;  // the same for the vehicle records
        int recordsLead = 0;
    };
    WalkAhead StartWalkAhead(int Roads) const;
    void RequestAhead(WalkAhead& Ahead, int Roads) const;  // before each occupied road is walked
    int NextOccupiedRoad(int From, int Roads) const;
    // The lanes the lane's joints name, as the check at its end will read them.
    void RequestJoinedLanes(const TrafficLaneData& Lane, int Joints);
    void RebuildOccupancy();  // from the lanes' own counts
    bool OccupancyFits(int RoadIndex);
    void ChangeOccupancy(int RoadIndex, int LaneIndex, int Delta);
    void ChangeNearCount(int RoadIndex, int Delta);
    // The road's index in the active map, or -1 for a road that is not one of it.
    int RoadIndexOf(const TrafficRoadData& Road) const;
    // True for a road or lane the counts do not know (never skipped on a guess).
    bool RoadMayHoldVehicles(int RoadIndex) const {
        if (RoadIndex < 0 || static_cast<std::size_t>(RoadIndex) >= Occupancy.road.size()) return true;
        return Occupancy.road[static_cast<std::size_t>(RoadIndex)] > 0;
    }
    bool RoadMayHoldNearVehicles(int RoadIndex) const {
        if (RoadIndex < 0 || static_cast<std::size_t>(RoadIndex) >= Occupancy.nearRoad.size()) return true;
        return Occupancy.nearRoad[static_cast<std::size_t>(RoadIndex)] > 0;
    }
    // The first lane from `From` on of the road that may hold vehicles, or `Lanes` when none does: the
    // lane walks step from one occupied lane to the next with it. It reads the counts afresh at each
    // call, so a walk that moves vehicles on meets the lanes they enter.
    int NextLaneMayHold(int RoadIndex, int From, int Lanes) const {
        if (RoadIndex < 0 || static_cast<std::size_t>(RoadIndex) >= Occupancy.road.size()) return From;
        const std::size_t r = static_cast<std::size_t>(RoadIndex);
        if (From < LaneOccupancy::kMaskedLanes) {
            const std::uint64_t ahead = Occupancy.laneMask[r] >> From;
            if (ahead != 0) return std::min(From + std::countr_zero(ahead), Lanes);
            From = LaneOccupancy::kMaskedLanes;
        }
        // Past the bits, the lanes' own lists answer.
        const auto& lanes = ActiveMapTrafficData->RoadData[r].Lanes;
        while (From < Lanes && static_cast<std::size_t>(From) < lanes.size() &&
               lanes[static_cast<std::size_t>(From)].ActiveAIVehicles.empty())
            ++From;
        return std::min(From, Lanes);
    }
};

}  // namespace traffic
