// The traffic's running heart: every frame and every physics step each vehicle of the active map is
// advanced along its lane, kept behind the one ahead, stopped for the player, moved into a joined lane
// at its lane's end, and its kinematic body placed on the lane.
#include <algorithm>
#include <array>

#include "engine/audio/sound_emitter.h"
#include "engine/core/clock.h"
#include "engine/core/interpolation.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

namespace {

constexpr float kLaneSpeed = 15;  // metres per second at VehicleSpeed 1

// Seconds a vehicle stopped at its lane's end waits before its next blockage check, by mode. In the
// Middle and Far modes the refused join at the end sets the wait again right after (kJoinRefused...),
// so their entries here are overwritten before anything reads them.
constexpr std::array<float, CalcMode::Count> kStoppedAtEndCheck{0.1f, 0.25f, 0.5f, 1.5f};
constexpr float kJoinRefusedMiddleCheck = 0.5f;  // seconds
constexpr float kJoinRefusedFarCheck = 1.0f;     // seconds

}  // namespace

// One walk for the frame and the physics step; each gets its own copy (`PhysicsStep` is known when
// compiled), so the frame's walk carries none of the step's work.
template <bool PhysicsStep>
void TrafficLaneManager::WalkRoads(bool Move, bool Place) {
    const float dt = time().delta();
    const int roads = RoadCountOf(*ActiveMapTrafficData);
    WalkAhead ahead = StartWalkAhead(roads);
    for (int r = 0; r < roads; ++r) {
        if (!RoadMayHoldVehicles(r)) continue;  // nothing to move or place there
        // The physics step mostly meets near vehicles only: asking ahead for every road would not pay.
        if constexpr (!PhysicsStep) RequestAhead(ahead, roads);
        TrafficRoadData& road = ActiveMapTrafficData->RoadData[static_cast<std::size_t>(r)];
        if (Move) UpdateAIMovement(road, dt);
        if (!(Place || PhysicsStep) || !RoadMayHoldNearVehicles(r)) continue;  // far ones get nothing
        if (!PlaceRoadBodies<PhysicsStep>(road, r, Place)) return;
    }
}

template <bool PhysicsStep>
bool TrafficLaneManager::PlaceRoadBodies(TrafficRoadData& CurRoad, int RoadIndex, bool Place) {
    const int lanes = LaneCountOf(CurRoad);
    for (int l = NextLaneMayHold(RoadIndex, 0, lanes); l < lanes;
         l = NextLaneMayHold(RoadIndex, l + 1, lanes)) {
        for (const AIVehicleLaneData& entry : CurRoad.Lanes[static_cast<std::size_t>(l)].ActiveAIVehicles) {
            if (!IsNearMode(entry.CalculationMode)) {
                if (ShortRoadOptimization) return true;  // the rest of the road is left as it is
                continue;
            }
            VehicleTrafficData& vehicle = *CarObjects[static_cast<std::size_t>(entry.VehicleID)];
            const bool onLane = vehicle.IsOnRoad || vehicle.IsAllowedOffRoadMovement;
            if constexpr (!PhysicsStep) {
                if (onLane) PlaceBody(vehicle);
            } else {
                if (!vehicle.VehicleRigidbody) return false;  // the rest of this step is dropped
                AICarHandler* handler = vehicle.CarHandler.get();
                if (!handler) continue;
                if (!onLane) {
                    handler->TrafficAIFixedUpdate();
                } else if (Place && !handler->IsDestroyed) {
                    PlaceBody(vehicle);
                }
            }
        }
    }
    return true;
}

void TrafficLaneManager::onFrame() {
    if (TotalAIVehicles < 1 || CachedTrafficMonitoredTransformCount < 1 || CachedActiveMap < 0 ||
        !ActiveMapTrafficData) {
        return;
    }
    RenewRaycastBudget();
    const bool move = UpdateCalculationsOn == UpdateModes::PerFrame;
    const bool place = UpdateMovementOn == UpdateModes::PerFrame;
    if (move || place) WalkRoads<false>(move, place);
}

void TrafficLaneManager::onPhysicsStep() {
    if (TotalAIVehicles < 1 || CachedTrafficMonitoredTransformCount < 1 || CachedActiveMap < 0 ||
        !ActiveMapTrafficData) {
        return;
    }
    // Knocked-off near vehicles get their step work whatever the settings.
    WalkRoads<true>(UpdateCalculationsOn == UpdateModes::PerPhysicsStep,
                    UpdateMovementOn == UpdateModes::PerPhysicsStep);
}

void TrafficLaneManager::PlaceBody(VehicleTrafficData& Vehicle) {
    engine::PhysicsBody* body = Vehicle.VehicleRigidbody.get();
    if (!body) return;
    engine::Transform& placed = body->transform();
    // A body parked underground never takes the lane-change offset.
    if ((Vehicle.IsAllowedOffRoadMovement || Vehicle.IsChangingLane) &&
        placed.position() != DespawnCarPosition) {
        placed.setPosition(Vehicle.LastTargetPosition + Vehicle.LaneChangePositionOffset);
    } else {
        placed.setPosition(Vehicle.LastTargetPosition);
    }
}

void TrafficLaneManager::UpdateAIMovement(TrafficRoadData& CurRoad, float DeltaTime) {
    const float dt = DeltaTime;
    const int r = RoadIndexOf(CurRoad);
    const int lanes = LaneCountOf(CurRoad);
    for (int l = NextLaneMayHold(r, 0, lanes); l < lanes; l = NextLaneMayHold(r, l + 1, lanes)) {
        TrafficLaneData& lane = CurRoad.Lanes[static_cast<std::size_t>(l)];
        if (lane.ActiveAIVehicles.empty()) continue;
        const float length = LaneLength(lane);
        // The curve is looked up only when a vehicle needs a position from it: most far vehicles do
        // not in a given frame, and the lookup is a cache miss of its own. On a lane whose curve is
        // gone the walk stops at the first vehicle that needs it.
        LaneBezierHandler* curve = nullptr;

        // Last to first, so that an entry leaving the lane does not disturb the ones still to come.
        for (std::size_t i = lane.ActiveAIVehicles.size(); i-- > 0;) {
            AIVehicleLaneData& e = lane.ActiveAIVehicles[i];
            VehicleTrafficData& vehicle = *CarObjects[static_cast<std::size_t>(e.VehicleID)];

            if (IsNearMode(e.CalculationMode)) {
                if (AICarHandler* handler = vehicle.CarHandler.get()) handler->TrafficAIUpdate();
            }

            if (!vehicle.IsOnRoad) {
                // Knocked off its lane: only its distance checks are timed, and a far one goes back.
                if (e.TimeUntilNextDistanceCheck > 0) {
                    e.TimeUntilNextDistanceCheck -= dt;
                } else {
                    AICarHandler* handler = vehicle.CarHandler.get();
                    const engine::Vec3 at =
                        handler ? handler->transform().position() : vehicle.LastTargetPosition;
                    const float nextCheck = UpdateAICalculationMode(e, lane, at);
                    if (IsNearMode(e.CalculationMode)) {
                        e.TimeUntilNextDistanceCheck = nextCheck;
                    } else {
                        vehicle.IsAllowedOffRoadMovement = false;
                        vehicle.IsOnRoad = true;
                        if (handler) handler->ResetVehicle();
                        if (engine::PhysicsBody* body = vehicle.VehicleRigidbody.get()) {
                            body->setKinematic(true);
                            body->setUseGravity(false);
                        }
                    }
                }
                // Rejoining vehicles keep their lane slot moving: the rejoin path heads for it.
                if (TrafficActionWhenHit != ActionWhenHit::SmartAIDynamicallyRejoin) continue;
            }

            vehicle.Speed = e.VehicleSpeed;

            // The wanted position; far vehicles take the chord, and only when their check is due.
            engine::Vec3 wanted(0);
            const bool near = IsNearMode(e.CalculationMode);
            if (near || e.TimeUntilNextDistanceCheck <= 0) {
                if (!curve && !(curve = lane.Bezier.get())) break;
                wanted = curve->GetPosition(e.VehicleProgress, near);
            }
            if (vehicle.IsOnRoad && e.TimeUntilNextDistanceCheck <= 0) {
                e.TimeUntilNextDistanceCheck = UpdateAICalculationMode(e, lane, wanted);
            }

            if (e.TimeUntilNextProgressCheck <= 0) CheckProgress(lane, e, vehicle, dt);

            // The mode as it is now: the distance check above may have just changed it.
            if (IsNearMode(e.CalculationMode) && e.VehicleSpeed > 0)
                AlignToRoad(vehicle, lane, e, wanted, dt, false);

            e.VehicleProgress =
                engine::moveTowards(e.VehicleProgress, 1, e.VehicleSpeed / length * dt * kLaneSpeed);
            if (e.VehicleProgress >= 1) {
                e.VehicleProgress = 1;
                if (TryLeaveLane(lane, r, l, i))
                    continue;  // e is gone; the new entry starts with fresh timers
            }

            AIVehicleLaneData& stay = lane.ActiveAIVehicles[i];
            stay.TimeUntilNextProgressCheck -= dt;
            stay.TimeUntilNextDistanceCheck -= dt;
            stay.TimeUntilHornCanBeUsedAgain -= dt;
        }
    }
}

void TrafficLaneManager::CheckProgress(TrafficLaneData& Lane, AIVehicleLaneData& Entry,
                                       VehicleTrafficData& Vehicle, float DeltaTime) {
    AIVehicleLaneData& e = Entry;
    const BlockageType ahead = IsVehicleInProgress(Lane, e.VehicleProgress, e.CalculationMode, 1.0f);
    if (ahead == BlockageType::None && e.VehicleProgress < 1) {
        // A freed vehicle so regains full speed within a second (it may end a little above 1).
        if (e.VehicleSpeed < 1) e.VehicleSpeed += DeltaTime;
    } else {
        if ((e.CalculationMode == CalcMode::Nearest || e.CalculationMode == CalcMode::Near) &&
            ahead == BlockageType::Player && e.TimeUntilHornCanBeUsedAgain <= 0) {
            e.TimeUntilHornCanBeUsedAgain = engine::Random::real(1, 5);
            const float pitch = engine::Random::real(0.9f, 1.1f);
            if (engine::SoundEmitter* horn = Vehicle.HornAudio.get()) {
                horn->setPitch(pitch);
                horn->play();
            }
        }
        if (e.VehicleProgress >= 1) {
            if (e.VehicleSpeed <= 0 && e.CalculationMode >= CalcMode::Nearest &&
                e.CalculationMode <= CalcMode::Far) {
                e.TimeUntilNextProgressCheck =
                    kStoppedAtEndCheck[static_cast<std::size_t>(e.CalculationMode)];
            }
        } else if (Vehicle.IsChangingLane) {
            Vehicle.LaneChangePositionOffset = engine::moveTowards(
                Vehicle.LaneChangePositionOffset, engine::Vec3(0), time().frameDelta() * 2.5f);
            if (glm::length(Vehicle.LaneChangePositionOffset) <= 0.1f) Vehicle.IsChangingLane = false;
        } else if (ahead == BlockageType::PlayerSiren) {
            // The siren response would go here: no check of the traffic reports PlayerSiren.
        } else {
            e.VehicleSpeed = 0;
        }
    }
    e.LastBlockageReason = ahead;
}

bool TrafficLaneManager::TryLeaveLane(TrafficLaneData& Lane, int RoadIndex, int LaneIndex,
                                      std::size_t EntryIndex) {
    AIVehicleLaneData& e = Lane.ActiveAIVehicles[EntryIndex];
    const int joints = JointCountOf(Lane);
    if (joints < 1) {  // a dead end holds its vehicles for good
        e.TimeUntilNextProgressCheck = 10;
        e.VehicleSpeed = 0;
        return false;
    }
    // Waits until every lane it might continue into accepts it, then picks one. The joined lanes lie
    // far apart in memory: all are asked for before the first is checked.
    RequestJoinedLanes(Lane, joints);
    for (int j = 0; j < joints; ++j) {
        TrafficLaneData& joined = GetLane(Lane.JointLanes[static_cast<std::size_t>(j)]);
        const float joinedLength = LaneLength(joined);
        if (!CanJoinLane(joined, e, DistanceBetweenVehicles / joinedLength, true)) {
            e.VehicleSpeed = 0;
            if (e.CalculationMode == CalcMode::Far) e.TimeUntilNextProgressCheck = kJoinRefusedFarCheck;
            if (e.CalculationMode == CalcMode::Middle) e.TimeUntilNextProgressCheck = kJoinRefusedMiddleCheck;
            return false;
        }
    }
    const int pick = engine::Random::integer(0, joints);
    const JointLaneData& joint = Lane.JointLanes[static_cast<std::size_t>(pick)];
    TrafficLaneData& target = GetLane(joint);
    // Copied before the append: the target may be this very lane.
    const AIVehicleLaneData moved(e.VehicleID, 0, e.VehicleSpeed, e.CalculationMode);
    target.ActiveAIVehicles.push_back(moved);
    target.TotalActiveAIVehicles += 1;
    ChangeOccupancy(joint.RoadID, joint.LaneID, +1);
    if (IsNearMode(moved.CalculationMode)) {
        ChangeNearCount(joint.RoadID, +1);
        ChangeNearCount(RoadIndex, -1);
    }
    Lane.ActiveAIVehicles.erase(Lane.ActiveAIVehicles.begin() + static_cast<std::ptrdiff_t>(EntryIndex));
    Lane.TotalActiveAIVehicles -= 1;
    ChangeOccupancy(RoadIndex, LaneIndex, -1);
    return true;
}

}  // namespace traffic
