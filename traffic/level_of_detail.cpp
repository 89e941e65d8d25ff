// Each vehicle's level of detail (its calculation mode) from its distance to the nearest monitored
// transform, with the body state that goes with it, and the per-frame budget of ground rays.
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

namespace {

// Squared distances for the higher tiers; the lowest tier scales them by this (200 m -> 115.4 m).
constexpr float kLowTierScale = 0.333f;
// Each bound belongs to the farther mode: a squared distance of exactly 1000 is already Near and
// 20000 is Middle. On the lowest tier the first two bounds shrink to 333 and 6660, about 18.2 m
// and 81.6 m.
constexpr float kMode1FromSq = 1000;   // 31.6 m
constexpr float kMode2FromSq = 20000;  // 141.4 m
constexpr float kMode3FromSq = 40000;  // 200 m

// Seconds until the next distance check.
constexpr float kMode0Check = 5.0f;
constexpr float kMode1Check = 0.05f;
constexpr float kMode2Check = 0.2f;
constexpr float kMode3Check = 0.5f;
// Replaces the Near and Middle delays while a vehicle is off its lane. Far and Nearest return
// their own delays whether it is on the lane or not.
constexpr float kOffLaneCheck = 3.0f;

// Gives a pointer so that EnterCalculationMode can count one mode down and another up in place.
// Null means there is no old counter to reduce.
int* ModeCounter(TrafficLaneManager& manager, int mode) {
    switch (mode) {
        case CalcMode::Nearest:
            return &manager.CalcMode0Count;
        case CalcMode::Near:
            return &manager.CalcMode1Count;
        case CalcMode::Middle:
            return &manager.CalcMode2Count;
        case CalcMode::Far:
            return &manager.CalcMode3Count;
        default:
            return nullptr;  // Unclassified: a new vehicle, not yet counted
    }
}

// On its lane a body is kinematic, without gravity and wheels; off it, the physics drives it.
void ApplyBodyState(VehicleTrafficData& vehicle, bool interpolate, bool onLane, bool collisions) {
    // Body and handler are looked up separately, so a vehicle without a body still gets its wheels
    // switched.
    if (engine::PhysicsBody* body = vehicle.VehicleRigidbody.get()) {
        body->setInterpolate(interpolate);
        body->setKinematic(onLane);
        body->setUseGravity(!onLane);
        body->setDetectCollisions(collisions);
    }
    if (AICarHandler* handler = vehicle.CarHandler.get()) handler->SetWheelCollidersActive(!onLane);
}

// Sets the position only, leaving the rotation alone, and does nothing for a vehicle without a
// body.
void MoveBodyTo(VehicleTrafficData& vehicle, engine::Vec3 position) {
    if (engine::PhysicsBody* body = vehicle.VehicleRigidbody.get()) body->transform().setPosition(position);
}

}  // namespace

// The result is squared, so compare it only with squared bounds. With no live transform to measure
// from it stays at the largest float, which UpdateAICalculationMode sorts as Far.
float TrafficLaneManager::NearestMonitoredDistanceSq(engine::Vec3 Position) const {
    float nearest = std::numeric_limits<float>::max();
    for (const engine::Ref<engine::Transform>& monitored : TrafficMonitoredTransforms) {
        // A monitored object destroyed since (an old bike) is no longer anywhere.
        if (const engine::Transform* t = monitored.get()) {
            const engine::Vec3 offset = t->position() - Position;
            nearest = std::min(nearest, glm::dot(offset, offset));
        }
    }
    return nearest;
}

// Mode must be one of the four counted modes, because its counter is dereferenced without a null
// test. Only the old mode may be unclassified. A move from Far to Middle takes one from
// CalcMode3Count and adds one to CalcMode2Count.
void TrafficLaneManager::EnterCalculationMode(AIVehicleLaneData& LaneData, int Mode, int RoadIndex) {
    if (int* from = ModeCounter(*this, LaneData.CalculationMode)) *from -= 1;
    *ModeCounter(*this, Mode) += 1;
    const bool wasNear = IsNearMode(LaneData.CalculationMode), isNear = IsNearMode(Mode);
    if (wasNear != isNear) ChangeNearCount(RoadIndex, isNear ? +1 : -1);
    LaneData.CalculationMode = Mode;
}

// Far vehicles earn no rays. With 20 vehicles in the other modes the budget is 20 / 5 * 1.75 = 7
// on the lowest tier and 8 on the others. Rounding up gives even a single vehicle one ray, while
// none gives zero.
void TrafficLaneManager::RenewRaycastBudget() {
    RaycastsThisFrame = 0;
    const float perFive = CachedGraphicsTier == 0 ? 1.75f : 2.0f;
    const int near = CalcMode0Count + CalcMode1Count + CalcMode2Count;
    MaxRaycastsPerFrame = static_cast<int>(std::ceil(static_cast<float>(near) / 5.0f * perFive));
}

// Tests the bands from the outside in and returns the seconds until the next check. Body state and
// counters change only when the mode does. VehicleID must index a filled entry of CarObjects,
// since it is used unchecked.
float TrafficLaneManager::UpdateAICalculationMode(AIVehicleLaneData& LaneData, TrafficLaneData& CurLane,
                                                  engine::Vec3 Position) {
    AIVehicleLaneData& e = LaneData;
    const float distanceSq = NearestMonitoredDistanceSq(Position);
    VehicleTrafficData& vehicle = *CarObjects[static_cast<std::size_t>(e.VehicleID)];
    const float k = CachedGraphicsTier == 0 ? kLowTierScale : 1.0f;

    if (distanceSq >= kMode3FromSq * k) {
        if (e.CalculationMode == CalcMode::Far) return kMode3Check;
        EnterCalculationMode(e, CalcMode::Far, CurLane.RoadID);
        // Far passes onLane as true whatever IsOnRoad says, so even a knocked-off vehicle turns
        // kinematic here, without gravity, collisions or wheels.
        ApplyBodyState(vehicle, false, true, false);
        if (TrafficActionWhenFar == ActionWhenFar::MoveInactiveUnderground)
            MoveBodyTo(vehicle, DespawnCarPosition);
        return kMode3Check;
    }

    if (distanceSq >= kMode2FromSq * k) {
        if (e.CalculationMode == CalcMode::Middle) {
            // Middle is the one mode that aligns again on each check, not just on entry.
            if (vehicle.IsOnRoad) AlignToRoad(vehicle, CurLane, e, Position, 1.0f, false);
        } else {
            // ApplyBodyState and MoveBodyTo skip a vehicle with no body, so an empty reference is
            // filled from the vehicle object before either runs.
            if (TrafficActionWhenFar == ActionWhenFar::DisableVehicleObject && !vehicle.VehicleRigidbody &&
                vehicle.VehicleObj) {
                vehicle.VehicleRigidbody = vehicle.VehicleObj->get<engine::PhysicsBody>();
            }
            EnterCalculationMode(e, CalcMode::Middle, CurLane.RoadID);
            // On the lane a Middle body needs no collisions. Off it, physics moves the body, so
            // they stay on.
            ApplyBodyState(vehicle, false, vehicle.IsOnRoad, !vehicle.IsOnRoad);
            if (vehicle.IsOnRoad) {
                AlignToRoad(vehicle, CurLane, e, Position, 1.0f, true);
                MoveBodyTo(vehicle, vehicle.LastTargetPosition);
            }
        }
        return vehicle.IsOnRoad ? kMode2Check : kOffLaneCheck;
    }

    // At 30 m the squared distance is 900: Nearest on the higher tiers, but Near on the lowest,
    // where the bound is 333.
    if (distanceSq < kMode1FromSq * k) {
        if (e.CalculationMode == CalcMode::Nearest) return kMode0Check;
        EnterCalculationMode(e, CalcMode::Nearest, CurLane.RoadID);
        if (vehicle.IsOnRoad) {
            // Placed first, then made solid and interpolated.
            AlignToRoad(vehicle, CurLane, e, Position, 1.0f, true);
            MoveBodyTo(vehicle, vehicle.LastTargetPosition);
        }
        ApplyBodyState(vehicle, true, vehicle.IsOnRoad, true);
        return kMode0Check;
    }

    // Whatever reaches this point lies between the Nearest and Middle bounds, so no distance test
    // is needed. Collisions are on even for a vehicle on its lane, unlike in Middle.
    if (e.CalculationMode != CalcMode::Near) {
        EnterCalculationMode(e, CalcMode::Near, CurLane.RoadID);
        ApplyBodyState(vehicle, false, vehicle.IsOnRoad, true);
        if (vehicle.IsOnRoad) {
            AlignToRoad(vehicle, CurLane, e, Position, 1.0f, true);
            MoveBodyTo(vehicle, vehicle.LastTargetPosition);
        }
    }
    return vehicle.IsOnRoad ? kMode1Check : kOffLaneCheck;
}

}  // namespace traffic
