/*
 * Turns throttle, brake and steering values into wheel torques and angles once per physics step.
 * The body and wheels are looked up on creation and again at scene start, with the wheels sorted
 * by position into steering and driving ones. Each step measures speed along the heading, limits
 * engine and brake around the top speed, then adds downforce.
 */
#include "kits/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"
#include "kits/kit_math.h"

namespace kits {

void CarController::setTopSpeed(float kmh) {
    if (!std::isfinite(kmh) || kmh < 0) {
        engine::Log::error("CarController on " + object().name() + ": refused top speed " +
                           std::to_string(kmh));
        return;
    }
    topSpeedKmh_ = kmh;
}

engine::PhysicsBody* CarController::body() const {
    return body_.get();
}

float CarController::speedKmh() const {
    const engine::PhysicsBody* b = body_.get();
    if (!b) return 0;
    // Only motion along the heading counts: 20 m/s straight ahead reads 72, the same speed
    // sideways reads 0.
    return glm::dot(b->velocity(), transform().forward()) * kKmhPerMps;
}

void CarController::onCreate() {
    findParts();
}

void CarController::onSceneStart() {
    findParts();
    if (onStarted) onStarted(*this);
}

void CarController::findParts() {
    body_ = object().get<engine::PhysicsBody>();
    // Emptied first because this runs twice: wheels listed double would halve each one's share of
    // the drive.
    frontWheels_.clear();
    rearWheels_.clear();
    // Wheels ahead of the body's centre steer, the others drive.
    for (engine::VehicleWheel* w : object().getAllInSubtree<engine::VehicleWheel>(true)) {
        const float z = transform().toLocalPoint(w->transform().position()).z;
        (z > 0 ? frontWheels_ : rearWheels_).emplace_back(w);
    }
}

void CarController::onPhysicsStep() {
    engine::PhysicsBody* b = body_.get();
    if (!b) return;
    const float speed = speedKmh();
    const float top = topSpeedKmh_;
    float drive = finiteClamp(throttle, 0, 1, 0);
    float stop = finiteClamp(brake, 0, 1, 0);
    // The engine fades out over the last 10 % below the top speed and brakes above it, so the car
    // settles at its top speed whatever the slope.
    if (top <= 0) {
        drive = 0;
    } else if (speed > top * 0.9f) {
        // With a top speed of 100, 95 km/h leaves half the throttle and 101.5 asks for half brake;
        // a harder brake from the driver wins.
        drive *= std::clamp((top - speed) / (top * 0.1f), 0.0f, 1.0f);
        if (speed > top) stop = std::max(stop, std::clamp((speed - top) / (top * 0.03f), 0.0f, 1.0f));
    }
    const float steer = finiteClamp(steering, -1, 1, 0) * maxSteerDeg;
    // Motor torque is shared, 1800 over two wheels giving 900 each, while brake torque applies to
    // each wheel in full.
    const std::size_t driven = std::max<std::size_t>(1, rearWheels_.size());
    for (auto& ref : frontWheels_) {
        if (engine::VehicleWheel* w = ref.get()) {
            w->steerAngle = steer;
            w->motorTorque = 0;
            w->brakeTorque = stop * brakeTorqueNm;
        }
    }
    for (auto& ref : rearWheels_) {
        if (engine::VehicleWheel* w = ref.get()) {
            w->motorTorque = drive * motorTorqueNm / static_cast<float>(driven);
            w->brakeTorque = stop * brakeTorqueNm;
        }
    }
    // The absolute value presses the car down in reverse too.
    const float mps = std::abs(speed) / kKmhPerMps;
    b->addForce(-transform().up() * (std::max(0.0f, downforcePerMps) * mps));
}

void CarController::onContactBegin(const engine::Contact& contact) {
    if (onContact) onContact(contact);
}

void CarController::onVolumeEnter(const engine::TriggerEvent& event) {
    if (onVolumeEntered) onVolumeEntered(event);
}

void CarController::onVolumeExit(const engine::TriggerEvent& event) {
    if (onVolumeExited) onVolumeExited(event);
}

}  // namespace kits
