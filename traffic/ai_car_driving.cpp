// The driving demands of a vehicle off its lane: where to steer, how much throttle, when to back out of
// an obstruction, from the target point and the fan of vision casts.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/interpolation.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

void AICarHandler::AIInputCalculation(engine::Vec3 SourcePos, engine::Vec3 TargetPos, float& Distance) {
    const float dt = time().delta();
    AICarInputs& in = Inputs;

    // Angle from the heading to the target, positive when the target lies to the right.
    const float dx = SourcePos.x - TargetPos.x;
    const float dz = SourcePos.z - TargetPos.z;
    const float heading = transform().localEulerDegrees().y;
    const float steerAngle = -FixDegrees(std::atan2(dz, dx) * 57.29578f + (heading - 90));

    Distance = glm::distance(SourcePos, TargetPos);

    in.RaycastSpeedAdjustment = 1;
    float sum = 0;
    bool close = false;
    for (std::size_t i = 0; i < RaycastHitDistance.size(); ++i) {
        const float r = RaycastHitDistance[i];
        if (r < 0) continue;
        const float m = (AngleInc * static_cast<float>(i) / VisionAngle) * 2 - 1;  // -1 left .. 1 right
        if (std::abs(m) < 1e-5f) {
            // Dead ahead: slow down, and push the steering further to the side it already leans to.
            in.RaycastSpeedAdjustment = std::clamp(r / 15 - 0.5f, -1.0f, 1.0f);
            if (in.RaycastSpeedAdjustment <= 0) {
                in.RaycastSpeedAdjustment += 0.25f;
                if (in.RaycastSpeedAdjustment >= 0) in.RaycastSpeedAdjustment = 0;
            }
            close = r <= 10;
            sum += ((in.InputHorizontal > 0 ? 0.25f : -0.25f) - m) * (1 - r / 30);
        } else if (m < 0) {
            sum += std::clamp(m + 1.1f, 0.0f, 1.0f);
        } else {
            sum += std::clamp(m - 1.1f, -1.0f, 0.0f);
        }
    }

    // Obstructed for 2 s: back up, and keep backing up for 5 s after the obstruction clears.
    float& timer = in.WantToReverseTimer;
    if (in.RaycastSpeedAdjustment < 0 || close || (in.InputAcceleration >= 0.1f && std::abs(in.Speed) < 5)) {
        timer += dt;
        if (timer >= 2) {
            in.WantToReverse = true;
            timer = 5;
        }
    } else if (in.WantToReverse) {
        timer -= dt;
        if (timer < 0) {
            in.WantToReverse = false;
            timer = -8;
        }
    } else {
        timer = engine::moveTowards(timer, 0, dt);
    }

    in.RaycastHorizontalAdjustment = std::clamp(sum, -1.0f, 1.0f);
    in.InputHorizontal = std::clamp(
        steerAngle / Config.MaxSteer + (in.WantToReverse ? 0 : in.RaycastHorizontalAdjustment), -1.0f, 1.0f);
    if (in.WantToReverse) {
        in.InputAcceleration = -0.2f;
        in.InputHorizontal = -in.InputHorizontal;
    } else {
        // Less throttle in sharp turns at speed, none above the top speed.
        in.RaycastSpeedAdjustment = std::clamp(in.RaycastSpeedAdjustment, 0.1f, 1.0f);
        const float turnAtSpeed = std::abs(in.InputHorizontal * (in.Speed / Config.MaxSpeed) * 2);
        in.InputAcceleration = std::clamp(1 - turnAtSpeed, -1.0f, in.Speed > Config.MaxSpeed ? 0.0f : 1.0f) *
                               in.RaycastSpeedAdjustment;
    }
}

float AICarHandler::FixDegrees(float Input) {
    // Folding an infinite angle never ends; a vehicle whose pose went bad steers straight.
    if (!std::isfinite(Input)) return 0;
    const float a = engine::deltaAngle(0, Input);  // folded onto (-180, 180]
    return a < 0 ? a + 180 : a - 180;
}

void AICarHandler::UpdateRaycasts() {
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    if (!manager) return;
    const int n = static_cast<int>(std::ceil(VisionAngle / AngleInc));
    if (RaycastHitDistance.empty()) RaycastHitDistance.assign(static_cast<std::size_t>(n), -1);
    if (CurRaycastId < 0 || CurRaycastId >= static_cast<int>(RaycastHitDistance.size())) CurRaycastId = 0;

    const float angle = AngleInc * static_cast<float>(CurRaycastId) - VisionAngle * 0.5f;
    const engine::Vec3 direction =
        engine::normalizeOrZero(engine::angleAxis(angle, engine::kUp) * transform().forward());
    engine::RayHit hit;
    const bool seen = engine::PhysicsWorld::of(scene()).sphereCast(transform().position(), 1, direction, 15,
                                                                   manager->ObstacleLayer, hit);
    RaycastHitDistance[static_cast<std::size_t>(CurRaycastId)] = seen ? hit.distance : -1;

    CurRaycastId += 1;
    if (CurRaycastId >= n) CurRaycastId = 0;
}

}  // namespace traffic
