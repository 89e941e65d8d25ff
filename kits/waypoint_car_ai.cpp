#include "kits/waypoint_car_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "kits/car_controller.h"
#include "kits/waypoint_progress_tracker.h"

namespace kits {

void WaypointCarAI::chase(engine::Ref<engine::SceneObject> target) {
    target_ = target;
}

void WaypointCarAI::onPhysicsStep() {
    CarController* car = object().get<CarController>();
    if (!car) return;
    const float top = car->topSpeedKmh();
    if (!driving) {
        car->throttle = 0;
        car->brake = 1;
        car->steering = 0;
        wantedKmh_ = 0;
        return;
    }
    if (engine::SceneObject* chased = target_.get()) {
        const engine::Vec3 to = chased->transform().position() - transform().position();
        const float gap = glm::length(engine::Vec3(to.x, 0, to.z));
        const float stopAt = std::max(0.5f, stopDistanceMetres);
        // Slow down over the last few car lengths so it stops near a target that stands still.
        const float approach = std::max(0.0f, gap - stopAt) * 3.6f * 1.2f;
        driveTowards(*car, chased->transform().position(), gap <= stopAt ? 0 : std::min(top, 15 + approach));
        return;
    }
    auto* tracker = object().get<WaypointProgressTracker>();
    if (!tracker || !tracker->circuit) {
        driveTowards(*car, transform().position() + transform().forward(), 0);
        return;
    }
    // A right-angle corner ahead asks for cornerSpeedKmh, a straight for the top speed.
    const float corner = std::clamp(tracker->cornerAheadDeg() / 90.0f, 0.0f, 1.5f);
    const float safe = corner > 0.05f ? cornerSpeedKmh / std::max(0.3f, corner) : top;
    driveTowards(*car, tracker->target(), std::min(top, safe));
}

void WaypointCarAI::driveTowards(CarController& car, const engine::Vec3& point, float wantedKmh) {
    wantedKmh_ = wantedKmh;
    const engine::Vec3 local = transform().toLocalPoint(point);
    const float heading = std::atan2(local.x, std::max(0.01f, local.z) + (local.z < 0 ? 0.0f : 0.0f));
    float steer = std::clamp(steerGain * (local.z < 0 ? std::copysign(1.5f, local.x) : heading), -1.0f, 1.0f);
    const float speed = car.speedKmh();
    car.steering = steer;
    if (wantedKmh <= 0.1f) {
        car.throttle = 0;
        car.brake = 1;
        return;
    }
    if (speed > wantedKmh + speedToleranceKmh) {
        car.throttle = 0;
        car.brake = std::clamp((speed - wantedKmh) / 15.0f, 0.2f, 1.0f);
    } else {
        car.brake = 0;
        car.throttle = std::clamp((wantedKmh - speed) / 10.0f, 0.1f, 1.0f);
    }
}

}  // namespace kits
