// Adding vehicles one at a time at random places of the active map, and removing all of them over
// several frames.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/traffic_messages.h"
#include "traffic/vehicle_ref_data.h"

namespace traffic {

namespace {

constexpr float kMinSpawnDistanceSq = 100.0f * 100.0f;  // metres squared from a monitored transform
constexpr std::size_t kDespawnsPerFrame = 20;

}  // namespace

void TrafficLaneManager::SpawnRandomTrafficVehicle(int ForceRoad, int ForceLane) {
    // What the callers must guarantee is refused here with a line saying so, so that nothing half-made
    // enters the lanes.
    if (CachedActiveMap < 0 || !ActiveMapTrafficData) {
        engine::Log::error(
            "TrafficLaneManager: SpawnRandomTrafficVehicle needs an active map; call SetActiveMap first");
        return;
    }
    if (CarTemplates.empty()) {
        engine::Log::error(
            "TrafficLaneManager: SpawnRandomTrafficVehicle needs at least one entry in CarTemplates");
        return;
    }
    // The game's fill loop spawns many times in one frame and may run into a removal: it declines like
    // any spawn that finds no room, with one line for the whole removal.
    if (DespawnRoutine && scene().routines().isRunning(DespawnRoutine)) {
        if (SpawnDeclinedDuring != DespawnRoutine) {
            SpawnDeclinedDuring = DespawnRoutine;
            engine::Log::info(
                "TrafficLaneManager: no vehicle is spawned while DespawnAllTraffic is still running; the "
                "traffic can be filled again once it has finished");
        }
        return;
    }
    MapTrafficData& map = *ActiveMapTrafficData;

    if (ForceRoad < 0) ForceRoad = engine::Random::integer(0, map.RoadCount);
    if (static_cast<std::size_t>(ForceRoad) >= map.RoadData.size()) {
        engine::Log::error(NumberedMessage("TrafficLaneManager: SpawnRandomTrafficVehicle: road ", ForceRoad,
                                           " is not a road of the active map"));
        return;
    }
    TrafficRoadData& road = map.RoadData[static_cast<std::size_t>(ForceRoad)];
    if (road.IntersectionID >= 0) return;  // never on an intersection

    if (ForceLane < 0) ForceLane = engine::Random::integer(0, road.LaneCount);
    if (static_cast<std::size_t>(ForceLane) >= road.Lanes.size()) {
        engine::Log::error(NumberedMessage("TrafficLaneManager: SpawnRandomTrafficVehicle: lane ", ForceLane,
                                           " is not a lane of the chosen road"));
        return;
    }
    TrafficLaneData& lane = road.Lanes[static_cast<std::size_t>(ForceLane)];
    LaneBezierHandler* curve = lane.Bezier.get();
    if (!curve) {
        engine::Log::error(NumberedMessage("TrafficLaneManager: SpawnRandomTrafficVehicle: lane ", ForceLane,
                                           " of the chosen road has no curve; give it a LaneBezierHandler"));
        return;
    }

    const float progress = engine::Random::real(0, 1);
    const float length = LaneLength(lane);
    // Free for D before and after the progress (and at the joined lanes' starts, and no monitored
    // transform in the window).
    if (IsVehicleInProgress(lane, progress - DistanceBetweenVehicles / length, 0, 2.0f) !=
        BlockageType::None) {
        return;
    }
    // Measured at the lane's start, where the vehicle appears, not at its progress.
    const engine::Vec3 position = curve->GetPosition(0);
    if (NearestMonitoredDistanceSq(position) < kMinSpawnDistanceSq) return;

    const engine::Quat rotation = curve->GetDirection(0);
    const int templateIndex = engine::Random::integer(0, static_cast<int>(CarTemplates.size()));
    // The copy is checked before anything enters the lists, so a broken template adds nothing.
    engine::Ref<engine::SceneObject> vehicleObject =
        scene().copy(CarTemplates[static_cast<std::size_t>(templateIndex)].VehicleObj, position, rotation);
    VehicleRefData* parts = vehicleObject ? vehicleObject->get<VehicleRefData>() : nullptr;
    if (!parts || !parts->Rigidbody || !parts->CarHandlerScript) {
        if (vehicleObject) scene().destroyNow(*vehicleObject);
        engine::Log::error(NumberedMessage(
            "TrafficLaneManager: SpawnRandomTrafficVehicle: CarTemplates[", templateIndex,
            "] makes no vehicle with a VehicleRefData, a PhysicsBody and an AICarHandler; nothing spawned"));
        return;
    }

    lane.ActiveAIVehicles.emplace_back(static_cast<int>(CarObjects.size()), progress, 1.0f,
                                       CalcMode::Unclassified);
    lane.TotalActiveAIVehicles += 1;
    ChangeOccupancy(ForceRoad, ForceLane, +1);
    TotalAIVehicles += 1;
    const std::size_t entryIndex = lane.ActiveAIVehicles.size() - 1;

    std::shared_ptr<VehicleTrafficData> record = MakeVehicleRecord(
        vehicleObject, parts->Wheels, parts->HornAudio, parts->Rigidbody, parts->CarHandlerScript);
    CarObjects.push_back(record);

    // Without collisions until its calculation mode says otherwise.
    engine::PhysicsBody& body = *parts->Rigidbody;
    body.setDetectCollisions(false);
    body.setMass(body.mass() * AveragePlayerMass / 6000);

    parts->CarHandlerScript->Setup(parts->Rigidbody, record, parts->HazardLightsOff, parts->HazardLightsOn);
    UpdateAICalculationMode(lane.ActiveAIVehicles[entryIndex], lane, position);
}

std::shared_ptr<VehicleTrafficData> TrafficLaneManager::MakeVehicleRecord(
    engine::Ref<engine::SceneObject> Obj, std::vector<engine::Ref<engine::Transform>> Wheels,
    engine::Ref<engine::SoundEmitter> Horn, engine::Ref<engine::PhysicsBody> Body,
    engine::Ref<AICarHandler> Handler) {
    if (!RecordBlock || RecordBlock->records.size() == VehicleRecordBlock::kRecords) {
        RecordBlock = std::make_shared<VehicleRecordBlock>();
        RecordBlock->records.reserve(VehicleRecordBlock::kRecords);
    }
    RecordBlock->records.emplace_back(std::move(Obj), std::move(Wheels), std::move(Horn), std::move(Body),
                                      std::move(Handler));
    // Shares the block's ownership, points at the one record.
    return std::shared_ptr<VehicleTrafficData>(RecordBlock, &RecordBlock->records.back());
}

void TrafficLaneManager::DespawnAllTraffic() {
    if (TotalAIVehicles >= 1 && CachedActiveMap >= 0) {
        DespawnRoutine = startRoutine(DoDespawnAllTraffic(), "DoDespawnAllTraffic");
    }
}

engine::Routine TrafficLaneManager::DoDespawnAllTraffic() {
    TotalAIVehicles = 0;  // the movement drivers stand still from here on
    for (std::size_t i = 0; i < CarObjects.size(); ++i) {
        if (engine::SceneObject* vehicleObject = CarObjects[i]->VehicleObj.get())
            scene().destroy(*vehicleObject);
        if (i % kDespawnsPerFrame == 0) co_await engine::NextFrame{};
    }
    CarObjects.clear();
    if (!ActiveMapTrafficData) co_return;
    for (TrafficRoadData& road : ActiveMapTrafficData->RoadData) {
        for (TrafficLaneData& lane : road.Lanes) {
            lane.ActiveAIVehicles.clear();
            lane.TotalActiveAIVehicles = 0;
            lane.TotalInactiveAIVehicles = 0;
        }
    }
    RebuildOccupancy();
    // No vehicle is left in any mode (no spawn is accepted while the removal runs).
    CalcMode0Count = CalcMode1Count = CalcMode2Count = CalcMode3Count = 0;
}

}  // namespace traffic
