// Height, tilt, heading and wheel spin of a vehicle on its lane, from ground rays that are rationed per
// frame.
#include <cmath>

#include "engine/core/interpolation.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

namespace {

constexpr float kRayRise = 10;    // metres above the lane the ground ray starts
constexpr float kRayLength = 30;  // metres
constexpr float kBlendRate = 10;  // per second: dt x 10, so a dt of 1.0 snaps

// The heading about the vertical axis in degrees, [0, 360): the Euler y of the rotation, read from
// where it turns the forward axis. A zero rotation (a lane without headings) leaves forward as it is.
float YawOf(const engine::Quat& rotation) {
    const engine::Vec3 forward = rotation * engine::kForward;
    return engine::wrapAngle360(glm::degrees(std::atan2(forward.x, forward.z)));
}

}  // namespace

void TrafficLaneManager::AlignToRoad(VehicleTrafficData& CurCarData, TrafficLaneData& CurLane,
                                     AIVehicleLaneData& CurVehicleLaneData,
                                     engine::Vec3 WantedVehiclePosition, float DeltaTime, bool ForceRaycast) {
    VehicleTrafficData& vehicle = CurCarData;
    const AIVehicleLaneData& e = CurVehicleLaneData;
    const engine::Vec3 W = WantedVehiclePosition;
    const float dt = DeltaTime;
    engine::SceneObject* object = vehicle.VehicleObj.get();
    if (!object) return;
    engine::Transform& placed = object->transform();

    float y = W.y;
    const int mode = e.CalculationMode;
    if (IsNearMode(mode)) {
        const LaneBezierHandler* curve = CurLane.Bezier.get();
        const float currentYaw = YawOf(placed.rotation());
        const float laneYaw = curve ? YawOf(curve->GetDirection(e.VehicleProgress)) : currentYaw;
        const float yaw = engine::lerpAngle(currentYaw, laneYaw, dt * kBlendRate);

        if (!NeverRaycast) {
            vehicle.LastYBezierPos = W.y;
            bool cast = ForceRaycast;
            if (!ForceRaycast && !OnlyRaycastWhenActivated &&
                vehicle.TimeSinceLastValidRaycast >= static_cast<float>(mode + 1) * dt) {
                // Over budget a vehicle waits, but never goes more than seven steps without a ray.
                const float overdue = (RaycastsThisFrame < 1 ? 5.0f : 6.0f) * dt;
                cast = RaycastsThisFrame < MaxRaycastsPerFrame ||
                       (mode == CalcMode::Nearest && RaycastsThisFrame < 2 * MaxRaycastsPerFrame) ||
                       vehicle.TimeSinceLastValidRaycast > overdue;
            }
            engine::RayHit hit;
            bool onGround = false;
            if (cast) {
                RaycastsThisFrame += 1;
                onGround = engine::PhysicsWorld::of(scene()).rayCast(
                    W + engine::Vec3(0, kRayRise, 0), engine::Vec3(0, -1, 0), kRayLength, RoadLayer, hit);
            }
            if (onGround) {
                if (vehicle.IsOnRoad) placed.setUp(hit.normal);
                y = ForceRaycast ? hit.point.y
                                 : engine::lerp(vehicle.LastYPoint, hit.point.y, dt * kBlendRate);
                vehicle.TimeSinceLastValidRaycast = 0;
                vehicle.RaycastUpVector = hit.normal;
                vehicle.LastYPoint = y;
                vehicle.RaycastYPoint = hit.point.y;
            } else {
                // Keeps the last surface and eases towards its height until a ray hits again.
                vehicle.TimeSinceLastValidRaycast += dt;
                if (vehicle.IsOnRoad) placed.setUp(vehicle.RaycastUpVector);
                y = engine::lerp(vehicle.LastYPoint, vehicle.RaycastYPoint, dt * kBlendRate);
                vehicle.LastYPoint = y;
            }
        }

        if (vehicle.IsOnRoad) {
            if (NeverRaycast && ForceRaycast) placed.setUp(engine::kUp);
            // Turned about its own up axis: the heading becomes yaw, the tilt stays.
            placed.rotate(engine::kUp, engine::deltaAngle(YawOf(placed.rotation()), yaw),
                          engine::Space::Self);
        }
    }

    if (mode == CalcMode::Nearest) {
        const float spin = dt * 360 * e.VehicleSpeed;
        for (const engine::Ref<engine::Transform>& wheel : vehicle.Wheels) {
            if (engine::Transform* w = wheel.get()) w->rotate(engine::kRight, spin, engine::Space::Self);
        }
    }
    vehicle.LastTargetPosition = engine::Vec3(W.x, y, W.z);
}

}  // namespace traffic
