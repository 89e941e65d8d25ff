// Temporary bodies for the lane work while it is being written; this file goes when it lands.
#include "engine/core/log.h"
#include "traffic/bezier_curve.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

// The arguments are ignored, so every place along the curve gives the same default vector.
engine::Vec3 LaneBezierHandler::GetPosition(float, bool) const {
    return {};
}
// The identity leaves whatever it is applied to unturned, which an all-zero quaternion would not.
engine::Quat LaneBezierHandler::GetDirection(float) const {
    return engine::identityRotation();
}
engine::Vec3 LaneBezierHandler::GetVelocity(float) const {
    return {};
}
// A caller that divides by the length must allow for zero.
float LaneBezierHandler::GetLength(int, bool) {
    return 0;
}
engine::Vec3 LaneBezierHandler::GetPoint(int) const {
    return {};
}
// The point is dropped, so GetPoint returns the same default before and after.
void LaneBezierHandler::SetPoint(int, engine::Vec3) {}
void LaneBezierHandler::AddBezierPoint() {}
void LaneBezierHandler::RemoveBezierPoint(int) {}
void LaneBezierHandler::SnapPointsToRoadSurface() {}
void LaneBezierHandler::SwapStartAndEndPositions() {}
void LaneBezierHandler::onCreate() {}
void LaneBezierHandler::UpdateCachedPoints() {}

engine::Vec3 BezierCurve::GetPointPos(int) const {
    return {};
}
// With no teleport points, every point counts as an ordinary one.
bool BezierCurve::IsTeleportPoint(int) const {
    return false;
}
engine::Vec3 BezierCurve::GetPoint(float, int, bool) const {
    return {};
}
float BezierCurve::GetLength(int, int) const {
    return 0;
}
engine::Vec3 BezierCurve::GetVelocity(float, int) const {
    return {};
}
engine::Quat BezierCurve::GetDirection(float, int) const {
    return engine::identityRotation();
}

void TrafficLaneManager::SpawnRandomTrafficVehicle(int, int) {}
void TrafficLaneManager::DespawnAllTraffic() {}
// The co_return makes this a coroutine that ends without touching a vehicle. DespawnAllTraffic
// does not start it.
engine::Routine TrafficLaneManager::DoDespawnAllTraffic() {
    co_return;
}
// The lane's list is not read, so the answer is None even with a vehicle right ahead.
TrafficLaneManager::BlockageType TrafficLaneManager::IsVehicleInProgress(TrafficLaneData&, float, int,
                                                                         float) {
    return BlockageType::None;
}
// Refuses every request to join, even for an empty lane.
bool TrafficLaneManager::CanJoinLane(TrafficLaneData&, const AIVehicleLaneData&, float, bool) {
    return false;
}
// Zero is the delay until the next check. The entry keeps its mode, so no mode counter or near
// count moves.
float TrafficLaneManager::UpdateAICalculationMode(AIVehicleLaneData&, TrafficLaneData&, engine::Vec3) {
    return 0;
}
void TrafficLaneManager::onFrame() {}
void TrafficLaneManager::onPhysicsStep() {}
void TrafficLaneManager::UpdateAIMovement(TrafficRoadData&, float) {}
TrafficLaneManager::BlockageType TrafficLaneManager::GetTrafficBlockState(TrafficLaneData&, float, float) {
    return BlockageType::None;
}
void TrafficLaneManager::PlaceRoadBodies(TrafficRoadData&) {}
void TrafficLaneManager::PlaceBody(VehicleTrafficData&) {}
// RaycastsThisFrame and MaxRaycastsPerFrame keep the values they had.
void TrafficLaneManager::RenewRaycastBudget() {}
void TrafficLaneManager::AlignToRoad(VehicleTrafficData&, TrafficLaneData&, AIVehicleLaneData&, engine::Vec3,
                                     float, bool) {}

}  // namespace traffic
