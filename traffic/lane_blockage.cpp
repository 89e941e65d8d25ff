// Whether the way ahead of a vehicle is clear, and whether it may move into another lane.
#include <algorithm>

#include "engine/core/transform.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

using engine::Vec2;

namespace {

Vec2 NormalizedOrZero(Vec2 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec2(0);
}

// P lies between the two lines at HalfWidth either side of Centre, across Right. A point exactly on a
// line normalizes to zero and so counts as inside.
bool WithinLaneWidth(Vec2 P, Vec2 Centre, Vec2 Right, float HalfWidth) {
    return glm::dot(Right, NormalizedOrZero(P - (Centre - HalfWidth * Right))) >= 0 &&
           glm::dot(-Right, NormalizedOrZero(P - (Centre + HalfWidth * Right))) >= 0;
}

}  // namespace

float MeasureLaneLength(TrafficLaneData& Lane) {
    LaneBezierHandler* curve = Lane.Bezier.get();
    Lane.KnownLength = curve ? curve->GetLength(10) : 0;
    return Lane.KnownLength;
}

TrafficLaneManager::BlockageType TrafficLaneManager::IsVehicleInProgress(TrafficLaneData& SelectedLane,
                                                                         float MinProgress,
                                                                         int CalculationMode,
                                                                         float DistanceMultiplier) {
    const float MaxProgress =
        DistanceBetweenVehicles / LaneLength(SelectedLane) * DistanceMultiplier + MinProgress;
    BlockageType state = GetTrafficBlockState(SelectedLane, MinProgress, MaxProgress);
    if (state != BlockageType::None || CalculationMode >= CalcMode::Middle) return state;

    const int joints = JointCountOf(SelectedLane);
    LaneBezierHandler* curve = SelectedLane.Bezier.get();
    for (const engine::Ref<engine::Transform>& monitored : TrafficMonitoredTransforms) {
        // The stretch runs past the lane's end: the first D of every joined lane must be free too.
        if (MaxProgress >= 1) {
            for (int j = 0; j < joints; ++j) {
                TrafficLaneData& joined = GetLane(SelectedLane.JointLanes[static_cast<std::size_t>(j)]);
                state = GetTrafficBlockState(joined, -1, DistanceBetweenVehicles / LaneLength(joined));
                if (state != BlockageType::None) return state;
            }
        }
        if (CalculationMode == CalcMode::Near) continue;
        const engine::Transform* target = monitored.get();
        if (!target || !curve) continue;

        // Is the monitored point inside the stretch, in the horizontal plane?
        const Vec2 P = GetVector2NoY(target->position());
        const Vec2 A = GetVector2NoY(curve->GetPosition(MinProgress));
        const engine::Quat qA = curve->GetDirection(MinProgress);
        if (glm::dot(GetVector2NoY(qA * engine::kForward), NormalizedOrZero(P - A)) < 0) continue;  // behind
        const Vec2 B = GetVector2NoY(curve->GetPosition(MaxProgress));
        const engine::Quat qB = curve->GetDirection(MaxProgress);
        if (glm::dot(-GetVector2NoY(qB * engine::kForward), NormalizedOrZero(P - B)) < 0)
            continue;  // past it
        if (WithinLaneWidth(P, A, GetVector2NoY(qA * engine::kRight), LaneWidth) ||
            WithinLaneWidth(P, B, GetVector2NoY(qB * engine::kRight), LaneWidth)) {
            return BlockageType::Player;
        }
    }
    return BlockageType::None;
}

TrafficLaneManager::BlockageType TrafficLaneManager::GetTrafficBlockState(TrafficLaneData& SelectedLane,
                                                                          float MinProgress,
                                                                          float MaxProgress) {
    for (const AIVehicleLaneData& other : SelectedLane.ActiveAIVehicles) {
        if (!(MinProgress < other.VehicleProgress && other.VehicleProgress < MaxProgress)) continue;
        if (!StopForOffRoadCars && !CarObjects[static_cast<std::size_t>(other.VehicleID)]->IsOnRoad) continue;
        // Held up by the player passes Player on, so the whole queue behind it may honk.
        return other.LastBlockageReason == BlockageType::Player ? BlockageType::Player : BlockageType::AI;
    }
    return BlockageType::None;
}

bool TrafficLaneManager::CanJoinLane(TrafficLaneData& NewLane, const AIVehicleLaneData& CurVehicleLaneData,
                                     float CarDistance, bool IsRoadChange) {
    if (!IsRoadChange) {
        return IsVehicleInProgress(NewLane, CurVehicleLaneData.VehicleProgress - 2 * CarDistance,
                                   CurVehicleLaneData.CalculationMode, 1.0f) == BlockageType::None;
    }

    TrafficRoadData& road = ActiveMapTrafficData->RoadData[static_cast<std::size_t>(NewLane.RoadID)];
    if (road.RoadClosed) return false;
    if (road.IntersectionID >= 0) {
        // Spacing inside an intersection lane is not tested, only who else is on the piece. Waiting
        // vehicles ask this every frame: the dense counts pass the piece's empty lanes without reading
        // their records.
        const int r = NewLane.RoadID;
        const int lanes = LaneCountOf(road);
        if (NewLane.WaitForClearIntersection) {
            for (int l = NextLaneMayHold(r, 0, lanes); l < lanes; l = NextLaneMayHold(r, l + 1, lanes)) {
                const TrafficLaneData& other = road.Lanes[static_cast<std::size_t>(l)];
                if (&other != &NewLane && !other.DontWaitForThisLane && other.TotalActiveAIVehicles > 0)
                    return false;
            }
            return true;
        }
        if (NewLane.DontWaitForThisLane) return true;
        for (int l = NextLaneMayHold(r, 0, lanes); l < lanes; l = NextLaneMayHold(r, l + 1, lanes)) {
            const TrafficLaneData& other = road.Lanes[static_cast<std::size_t>(l)];
            if (other.WaitForClearIntersection && other.TotalActiveAIVehicles > 0) return false;
        }
        return true;
    }
    const BlockageType ahead = IsVehicleInProgress(NewLane, 0, 0, 1.0f);
    return ahead == BlockageType::None || ahead == BlockageType::PlayerSiren;
}

}  // namespace traffic
