#include "kits/waypoint_progress_tracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "kits/waypoint_circuit.h"

namespace kits {

int WaypointProgressTracker::laps() const {
    const WaypointCircuit* c = circuit.get();
    const float lap = c ? c->length() : 0;
    return lap > 0 ? static_cast<int>(std::floor(progress_ / lap)) : 0;
}

void WaypointProgressTracker::onSceneStart() {
    if (onStarted) onStarted(*this);
    reset();
}

void WaypointProgressTracker::reset() {
    progress_ = 0;
    started_ = false;
    update();
}

void WaypointProgressTracker::onPhysicsStep() {
    update();
}

void WaypointProgressTracker::update() {
    WaypointCircuit* c = circuit.get();
    if (!c || c->length() <= 0) {
        target_ = transform().position();
        cornerDeg_ = 0;
        return;
    }
    const float lap = c->length();
    const engine::Vec3 here = transform().position();
    if (!started_) {
        startDistance_ = c->nearestDistance(here);
        started_ = true;
    }
    // Move forward along the route while the car is nearer the point ahead than the current one,
    // at most half a lap per step (a teleport across the map does not count as laps).
    const float nearest = c->nearestDistance(here);
    float absolute = startDistance_ + progress_;
    float gain = std::fmod(nearest - std::fmod(absolute, lap) + 2 * lap, lap);
    if (gain > 0 && gain < lap * 0.5f) progress_ += gain;
    absolute = startDistance_ + progress_;

    float speed = 0;
    if (const auto* body = object().getInAncestors<engine::PhysicsBody>()) speed = glm::length(body->velocity());
    const float ahead = std::max(0.5f, lookAheadMetres) + std::max(0.0f, lookAheadSecondsOfSpeed) * speed;
    target_ = c->pointAt(absolute + ahead);

    // Sharpest turn ahead: the heading change from the current leg to any leg within reach.
    const engine::Vec3 now = c->directionAt(absolute);
    cornerDeg_ = 0;
    const float reach = std::max(1.0f, cornerLookAheadMetres);
    for (float d = 2; d <= reach; d += 2) {
        const engine::Vec3 dir = c->directionAt(absolute + d);
        const float cosine = std::clamp(glm::dot(glm::normalize(engine::Vec3(now.x, 0, now.z) + 1e-6f),
                                                 glm::normalize(engine::Vec3(dir.x, 0, dir.z) + 1e-6f)),
                                        -1.0f, 1.0f);
        cornerDeg_ = std::max(cornerDeg_, glm::degrees(std::acos(cosine)));
    }
}

}  // namespace kits
