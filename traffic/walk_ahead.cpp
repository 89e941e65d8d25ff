// Asking for the frame walk's memory before the walk needs it (see WalkAhead in the manager's header).
// The lane records are asked for far ahead: their addresses come from the dense occupancy alone, and
// they wait in the caches until the walk gets there. The vehicle records follow a few roads ahead, because
// their addresses are read from the lane records, which have arrived by then. A lane whose first vehicle
// waits at its end will have its joints read too, so their list is asked for with the vehicle records.
#include "traffic/traffic_lane_manager.h"

namespace traffic {

namespace {

constexpr int kLanesLead = 32;   // occupied roads
constexpr int kRecordsLead = 4;  // occupied roads

void request(const void* address) {
    __builtin_prefetch(address, 1);  // the walk writes what it reads
}

}  // namespace

int TrafficLaneManager::NextOccupiedRoad(int From, int Roads) const {
    const int known = std::min(Roads, static_cast<int>(Occupancy.road.size()));
    while (From < known && Occupancy.road[static_cast<std::size_t>(From)] <= 0) ++From;
    return From < known ? From : Roads;
}

TrafficLaneManager::WalkAhead TrafficLaneManager::StartWalkAhead(int Roads) const {
    WalkAhead ahead;
    ahead.laneRoad = ahead.recordRoad = NextOccupiedRoad(0, Roads);
    return ahead;
}

void TrafficLaneManager::RequestAhead(WalkAhead& Ahead, int Roads) const {
    if (Occupancy.laneMask.size() < static_cast<std::size_t>(Roads)) return;  // the walk rebuilds them
    const auto& all = ActiveMapTrafficData->RoadData;
    // The road about to be walked was asked for already (unless a vehicle entered it since): one road
    // less ahead.
    Ahead.lanesLead = std::max(Ahead.lanesLead - 1, 0);
    Ahead.recordsLead = std::max(Ahead.recordsLead - 1, 0);

    for (; Ahead.lanesLead < kLanesLead && Ahead.laneRoad < Roads; ++Ahead.lanesLead) {
        const std::size_t r = static_cast<std::size_t>(Ahead.laneRoad);
        const auto& lanes = all[r].Lanes;
        for (std::uint64_t bits = Occupancy.laneMask[r]; bits != 0; bits &= bits - 1) {
            const auto l = static_cast<std::size_t>(std::countr_zero(bits));
            if (l >= lanes.size()) break;
            // The lane's counts and first entry, and the line with its second entry.
            const char* record = reinterpret_cast<const char*>(&lanes[l]);
            request(record);
            request(record + 64);
        }
        Ahead.laneRoad = NextOccupiedRoad(Ahead.laneRoad + 1, Roads);
    }

    for (; Ahead.recordsLead < kRecordsLead && Ahead.recordRoad < Roads; ++Ahead.recordsLead) {
        const std::size_t r = static_cast<std::size_t>(Ahead.recordRoad);
        const auto& lanes = all[r].Lanes;
        for (std::uint64_t bits = Occupancy.laneMask[r]; bits != 0; bits &= bits - 1) {
            const auto l = static_cast<std::size_t>(std::countr_zero(bits));
            if (l >= lanes.size()) break;
            const auto& entries = lanes[l].ActiveAIVehicles;
            if (!entries.empty() && entries.front().VehicleProgress >= 1) request(lanes[l].JointLanes.data());
            for (const AIVehicleLaneData& e : entries)
                request(CarObjects[static_cast<std::size_t>(e.VehicleID)].get());
        }
        Ahead.recordRoad = NextOccupiedRoad(Ahead.recordRoad + 1, Roads);
    }
}

void TrafficLaneManager::RequestJoinedLanes(const TrafficLaneData& Lane, int Joints) {
    for (int j = 0; j < Joints; ++j) request(&GetLane(Lane.JointLanes[static_cast<std::size_t>(j)]));
}

}  // namespace traffic
