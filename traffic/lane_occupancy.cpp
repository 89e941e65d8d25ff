// The dense count of vehicles per road and lane that lets the lane walks skip empty lanes. Kept by
// every change of the lanes' lists (spawning, the move at a lane's end, despawning) and rebuilt from the
// lanes' own counts when a map is made active; a count that does not fit the map (roads added since)
// is rebuilt before it is trusted.
#include "traffic/traffic_lane_manager.h"

namespace traffic {

void TrafficLaneManager::RebuildOccupancy() {
    Occupancy = {};
    if (!ActiveMapTrafficData) return;
    for (const TrafficRoadData& road : ActiveMapTrafficData->RoadData) {
        Occupancy.firstLane.push_back(static_cast<int>(Occupancy.lane.size()));
        int onRoad = 0, near = 0;
        std::uint64_t mask = 0;
        for (const TrafficLaneData& lane : road.Lanes) {
            const int count = static_cast<int>(lane.ActiveAIVehicles.size());
            const std::size_t l =
                Occupancy.lane.size() - static_cast<std::size_t>(Occupancy.firstLane.back());
            if (count > 0 && l < static_cast<std::size_t>(LaneOccupancy::kMaskedLanes))
                mask |= std::uint64_t{1} << l;
            Occupancy.lane.push_back(count);
            onRoad += count;
            for (const AIVehicleLaneData& e : lane.ActiveAIVehicles) near += e.CalculationMode <= 2 ? 1 : 0;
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

void TrafficLaneManager::ChangeOccupancy(int RoadIndex, int LaneIndex, int Delta) {
    if (!ActiveMapTrafficData || !OccupancyFits(RoadIndex)) return;
    const std::size_t r = static_cast<std::size_t>(RoadIndex);
    const int lanes = static_cast<int>(ActiveMapTrafficData->RoadData[r].Lanes.size());
    const int next = r + 1 < Occupancy.firstLane.size() ? Occupancy.firstLane[r + 1]
                                                        : static_cast<int>(Occupancy.lane.size());
    if (LaneIndex < 0 || LaneIndex >= lanes || Occupancy.firstLane[r] + lanes != next) {
        RebuildOccupancy();
        return;
    }
    Occupancy.road[r] += Delta;
    const int count = Occupancy.lane[static_cast<std::size_t>(Occupancy.firstLane[r] + LaneIndex)] += Delta;
    if (LaneIndex < LaneOccupancy::kMaskedLanes) {
        const std::uint64_t bit = std::uint64_t{1} << LaneIndex;
        Occupancy.laneMask[r] = count > 0 ? Occupancy.laneMask[r] | bit : Occupancy.laneMask[r] & ~bit;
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
