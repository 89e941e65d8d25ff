#include "kits/waypoint_car_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "kits/car_controller.h"
#include "kits/kit_math.h"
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
        // Slow down so that braking at brakingMps2 ends at the stop distance: it stops near a
        // target that stands still and keeps up with one that moves.
        const float room = std::max(0.0f, gap - stopAt);
        const float wanted =
            room > 0 ? std::max(6.0f, std::sqrt(2 * std::max(0.5f, brakingMps2) * room) * kKmhPerMps) : 0.0f;
        driveTowards(*car, chased->transform().position(), std::min(top, wanted));
        return;
    }
    auto* tracker = object().get<WaypointProgressTracker>();
    if (!tracker || !tracker->circuit) {
        driveTowards(*car, transform().position() + transform().forward(), 0);
        return;
    }
    // Every corner ahead caps the speed: its own corner speed (a right angle asks for cornerSpeedKmh,
    // gentler ones allow more) plus what the brakes can shed before reaching it.
    float safe = top / kKmhPerMps;
    const float braking = std::max(0.5f, brakingMps2);
    for (const WaypointProgressTracker::CornerAhead& corner : tracker->cornersAhead()) {
        const float cornerMps =
            cornerSpeedKmh / kKmhPerMps * std::sqrt(90.0f / std::max(5.0f, corner.turnDeg));
        const float room = std::max(0.0f, corner.metres);
        safe = std::min(safe, std::sqrt(cornerMps * cornerMps + 2 * braking * room));
    }
    driveTowards(*car, tracker->target(), std::min(top, safe * kKmhPerMps));
}

void WaypointCarAI::driveTowards(CarController& car, const engine::Vec3& point, float wantedKmh) {
    wantedKmh_ = wantedKmh;
    // Heading error to the point, radians, positive to the right; a point behind means full lock.
    const engine::Vec3 local = transform().toLocalPoint(point);
    const float error = std::atan2(local.x, local.z);
    car.steering = std::clamp(steerGain * error, -1.0f, 1.0f);
    const float speed = car.speedKmh();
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
