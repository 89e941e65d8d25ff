/*
 * Walks a map's roads, lanes and joints once and turns each mismatch into a line of text, leaving
 * the map unchanged. A fault does not end the walk, so one call can report several for the same
 * lane. Names are built on the way down, road then lane then joint, and put in front of each
 * message. Indices in the messages count from zero, as in the lists.
 */
#include "traffic/network_check.h"

#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_messages.h"

namespace traffic {

namespace {

std::string where(std::size_t road, std::size_t lane) {
    return NumberedMessage("road ", static_cast<long>(road),
                           NumberedMessage(" lane ", static_cast<long>(lane)));
}

// The owner is taken by value, so the text added here does not spoil the caller's roadName or
// laneName for later messages. A count of 3 over two roads reads "map: RoadCount is 3 but RoadData
// holds 2".
std::string countFault(std::string owner, const char* field, int count, std::size_t length,
                       const char* list) {
    owner += ": ";
    owner += field;
    owner += " is ";
    owner += std::to_string(count);
    owner += " but ";
    owner += list;
    owner += " holds ";
    owner += std::to_string(length);
    return owner;
}

}  // namespace

std::vector<std::string> FindNetworkFaults(const MapTrafficData& Map) {
    std::vector<std::string> faults;
    const auto& roads = Map.RoadData;
    // The size is cast to int so that a negative count is compared as signed and reported as
    // written.
    if (Map.RoadCount != static_cast<int>(roads.size())) {
        faults.push_back(countFault("map", "RoadCount", Map.RoadCount, roads.size(), "RoadData"));
    }
    for (std::size_t r = 0; r < roads.size(); ++r) {
        const TrafficRoadData& road = roads[r];
        const std::string roadName = NumberedMessage("road ", static_cast<long>(r));
        if (road.LaneCount != static_cast<int>(road.Lanes.size())) {
            faults.push_back(countFault(roadName, "LaneCount", road.LaneCount, road.Lanes.size(), "Lanes"));
        }
        // Only values below -1 are caught; the upper end is not checked here.
        if (road.IntersectionID < -1) {
            faults.push_back(roadName + ": IntersectionID is " + std::to_string(road.IntersectionID) +
                             "; use -1 for an ordinary road or the intersection's number");
        }
        for (std::size_t l = 0; l < road.Lanes.size(); ++l) {
            const TrafficLaneData& lane = road.Lanes[l];
            const std::string laneName = where(r, l);
            if (lane.JointLaneCount != static_cast<int>(lane.JointLanes.size())) {
                faults.push_back(countFault(laneName, "JointLaneCount", lane.JointLaneCount,
                                            lane.JointLanes.size(), "JointLanes"));
            }
            if (lane.TotalActiveAIVehicles != static_cast<int>(lane.ActiveAIVehicles.size())) {
                faults.push_back(countFault(laneName, "TotalActiveAIVehicles", lane.TotalActiveAIVehicles,
                                            lane.ActiveAIVehicles.size(), "ActiveAIVehicles"));
            }
            // UpdateAICalculationMode hands this RoadID to the near counts, so a wrong one would
            // change another road's count.
            if (lane.RoadID != static_cast<int>(r)) {
                faults.push_back(laneName + ": RoadID is " + std::to_string(lane.RoadID) +
                                 " but the lane belongs to road " + std::to_string(r));
            }
            // The curve's fields are read only once it is known to exist. The two tests are
            // independent, so one curve can yield two lines.
            const LaneBezierHandler* curve = lane.Bezier.get();
            if (!curve) {
                faults.push_back(laneName + ": has no curve (Bezier is empty)");
            } else {
                if (!curve->IsStartPoint)
                    faults.push_back(laneName + ": its curve is not marked IsStartPoint");
                if (!curve->EndPoint) faults.push_back(laneName + ": its curve has no EndPoint");
            }
            for (std::size_t j = 0; j < lane.JointLanes.size(); ++j) {
                const JointLaneData& joint = lane.JointLanes[j];
                std::string jointName = laneName + " joint " + std::to_string(j);
                // With four roads, 0 to 3 pass and 4 is reported as "names road 4 of 4". The
                // negative test matters because the index is cast to an unsigned type below.
                if (joint.RoadID < 0 || joint.RoadID >= static_cast<int>(roads.size())) {
                    faults.push_back(jointName + ": names road " + std::to_string(joint.RoadID) + " of " +
                                     std::to_string(roads.size()));
                    // The lane test needs the target road, and looking it up with this index would
                    // read outside the list.
                    continue;
                }
                const auto& target = roads[static_cast<std::size_t>(joint.RoadID)];
                // A target road without lanes fails for every LaneID, and the message then ends in
                // "which has 0".
                if (joint.LaneID < 0 || joint.LaneID >= static_cast<int>(target.Lanes.size())) {
                    faults.push_back(jointName + ": names lane " + std::to_string(joint.LaneID) +
                                     " of road " + std::to_string(joint.RoadID) + ", which has " +
                                     std::to_string(target.Lanes.size()));
                }
            }
        }
    }
    return faults;
}

}  // namespace traffic
