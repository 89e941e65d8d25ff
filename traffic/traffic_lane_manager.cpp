/*
 * Holds the manager's shared state: the one instance, the ring of sparks, the active map with its
 * road closures, and the monitored transforms. SetActiveMap has to succeed before roads can be
 * closed or lanes looked up, because those calls reach the network through ActiveMapTrafficData.
 * That pointer aims into TrafficData, so resizing the vector afterwards calls for a new
 * SetActiveMap.
 */
#include "traffic/traffic_lane_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/graphics_tier.h"
#include "engine/render/particle_effect.h"
#include "traffic/traffic_messages.h"

namespace traffic {

engine::Ref<TrafficLaneManager> TrafficLaneManager::Instance;

void TrafficLaneManager::onCreate() {
    // A second manager keeps running its own creation but the first stays the one in use.
    if (!Instance) Instance = this;
    CachedGraphicsTier = engine::GraphicsTier::current();
    CreateSparkPool();
}

void TrafficLaneManager::onDestroyed() {
    // Only the registered manager clears the reference; a surplus one going away must leave the
    // first in use.
    if (Instance.get() == this) Instance.reset();
}

void TrafficLaneManager::CreateSparkPool() {
    for (int i = 0; i < 5; ++i) {
        engine::Ref<engine::SceneObject> spark = scene().copy(HitParticle);
        if (spark) spark->transform().setPositionAndRotation(engine::Vec3(0), engine::identityRotation());
        // A failed copy still takes its slot, so the pool gets the five entries SparkID cycles
        // through; ActivateSparkAt skips the empty references.
        SparkPool.emplace_back(spark);
    }
}

void TrafficLaneManager::ActivateSparkAt(engine::Vec3 InPos) {
    if (static_cast<std::size_t>(SparkID) >= SparkPool.size()) {
        engine::Log::error(
            "TrafficLaneManager: ActivateSparkAt before the spark pool exists; CreateSparkPool first");
        return;
    }
    SparkData& spark = SparkPool[static_cast<std::size_t>(SparkID)];
    if (spark.Obj) spark.Obj->transform().setPosition(InPos);
    if (spark.Particle) spark.Particle->play(true);
    SparkID += 1;
    // Wraps 0, 1, 2, 3, 4, 0: a sixth call takes the first spark again, even if it is still
    // playing.
    if (SparkID > 4) SparkID = 0;
}

void TrafficLaneManager::SetActiveMap(int MapID) {
    if (MapID < 0 || static_cast<std::size_t>(MapID) >= TrafficData.size()) {
        engine::Log::error(NumberedMessage("TrafficLaneManager: SetActiveMap(", MapID,
                                           ") names no map of TrafficData; the active map stays as it was"));
        return;
    }
    CachedActiveMap = MapID;
    ActiveMapTrafficData = &TrafficData[static_cast<std::size_t>(MapID)];
    // Needs the new pointer in place: the occupancy counts describe the active map's roads and
    // lanes.
    RebuildOccupancy();
    // Closures are stored in the map's own records, so those left from an earlier activation would
    // otherwise still hold.
    ResetAllClosedRoads();
}

void TrafficLaneManager::ResetAllClosedRoads() {
    if (!ActiveMapTrafficData) return;
    for (TrafficRoadData& road : ActiveMapTrafficData->RoadData) road.RoadClosed = false;
}

void TrafficLaneManager::CloseRoad(int RoadID) {
    if (!ActiveMapTrafficData || RoadID < 0 ||
        static_cast<std::size_t>(RoadID) >= ActiveMapTrafficData->RoadData.size()) {
        engine::Log::error(NumberedMessage("TrafficLaneManager: CloseRoad(", RoadID,
                                           ") names no road of the active map; call SetActiveMap first"));
        return;
    }
    ActiveMapTrafficData->RoadData[static_cast<std::size_t>(RoadID)].RoadClosed = true;
}

void TrafficLaneManager::CloseIntersection(int IntersectionID) {
    if (!ActiveMapTrafficData) {
        engine::Log::error(
            "TrafficLaneManager: CloseIntersection needs an active map; call SetActiveMap first");
        return;
    }
    for (TrafficRoadData& road : ActiveMapTrafficData->RoadData) {
        // Ordinary roads carry -1, so passing -1 closes all of those; an ID no road has changes
        // nothing.
        if (road.IntersectionID == IntersectionID) road.RoadClosed = true;
    }
}

void TrafficLaneManager::AddMonitoredTransform(engine::Ref<engine::Transform> InTransform) {
    TrafficMonitoredTransforms.push_back(InTransform);
    CachedTrafficMonitoredTransformCount += 1;
}

void TrafficLaneManager::RemoveMonitoredTransform(engine::Ref<engine::Transform> InTransform) {
    auto& list = TrafficMonitoredTransforms;
    auto removed = std::remove(list.begin(), list.end(), InTransform);
    // Counted before the erase, which invalidates these iterators. Removing A from A, B, A drops
    // both entries and lowers the count by 2; an absent transform lowers it by 0.
    CachedTrafficMonitoredTransformCount -= static_cast<int>(list.end() - removed);
    list.erase(removed, list.end());
}

void TrafficLaneManager::ClearMonitoredTransforms() {
    TrafficMonitoredTransforms.clear();
    CachedTrafficMonitoredTransformCount = 0;
}

// Unchecked: needs an active map and indices within it. The reference points into the road's own
// list, so changes reach the real lane.
TrafficLaneData& TrafficLaneManager::GetLane(const JointLaneData& LaneData) {
    return ActiveMapTrafficData->RoadData[static_cast<std::size_t>(LaneData.RoadID)]
        .Lanes[static_cast<std::size_t>(LaneData.LaneID)];
}

}  // namespace traffic
