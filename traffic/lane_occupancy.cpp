// The dense counts of vehicles per road (and of near ones) and the occupied-lane bits that let the lane
// walks skip empty roads and lanes. Kept by every change of the lanes' lists (spawning, the move at a
// lane's end, despawning) and rebuilt from the lanes' own lists when a map is made active; counts that
// do not fit the map (roads added since) are rebuilt before they are trusted.
#include "traffic/traffic_lane_manager.h"

namespace traffic {

void TrafficLaneManager::RebuildOccupancy() {
    Occupancy = {};
    if (!ActiveMapTrafficData) return;
    for (const TrafficRoadData& road : ActiveMapTrafficData->RoadData) {
        int onRoad = 0, near = 0;
        std::uint64_t mask = 0;
        for (std::size_t l = 0; l < road.Lanes.size(); ++l) {
            const auto& entries = road.Lanes[l].ActiveAIVehicles;
            if (!entries.empty() && l < static_cast<std::size_t>(LaneOccupancy::kMaskedLanes))
                mask |= std::uint64_t{1} << l;
            onRoad += static_cast<int>(entries.size());
            for (const AIVehicleLaneData& e : entries) near += IsNearMode(e.CalculationMode) ? 1 : 0;
        }
        Occupancy.road.push_back(onRoad);
        Occupancy.laneMask.push_back(mask);
        Occupancy.nearRoad.push_back(near);
    }
}

// The counts fit the active map and name that road; when not, they are rebuilt from the lanes' lists,
// which already hold the change being noted.
bool TrafficLaneManager::OccupancyFits(int RoadIndex) {
    if (Occupancy.road.size() == ActiveMapTrafficData->RoadData.size() && RoadIndex >= 0 &&
        static_cast<std::size_t>(RoadIndex) < Occupancy.road.size()) {
        return true;
    }
    RebuildOccupancy();
    return false;
}

// Called once the lane's list holds the change.
void TrafficLaneManager::ChangeOccupancy(int RoadIndex, int LaneIndex, int Delta) {
    if (!ActiveMapTrafficData || !OccupancyFits(RoadIndex)) return;
    const std::size_t r = static_cast<std::size_t>(RoadIndex);
    const auto& lanes = ActiveMapTrafficData->RoadData[r].Lanes;
    if (LaneIndex < 0 || static_cast<std::size_t>(LaneIndex) >= lanes.size()) {
        RebuildOccupancy();
        return;
    }
    Occupancy.road[r] += Delta;
    if (LaneIndex < LaneOccupancy::kMaskedLanes) {
        const std::uint64_t bit = std::uint64_t{1} << LaneIndex;
        const bool occupied = !lanes[static_cast<std::size_t>(LaneIndex)].ActiveAIVehicles.empty();
        Occupancy.laneMask[r] = occupied ? Occupancy.laneMask[r] | bit : Occupancy.laneMask[r] & ~bit;
    }
}

void TrafficLaneManager::ChangeNearCount(int RoadIndex, int Delta) {
    if (!ActiveMapTrafficData || !OccupancyFits(RoadIndex)) return;
    Occupancy.nearRoad[static_cast<std::size_t>(RoadIndex)] += Delta;
}

int TrafficLaneManager::RoadIndexOf(const TrafficRoadData& Road) const {
    if (!ActiveMapTrafficData) return -1;
    const auto& roads = ActiveMapTrafficData->RoadData;
    if (roads.empty() || &Road < roads.data() || &Road >= roads.data() + roads.size()) return -1;
    return static_cast<int>(&Road - roads.data());
}

}  // namespace traffic
