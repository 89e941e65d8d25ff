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
    const float lap = c ? c->length() : 0;
    if (lap <= 0) {
        target_ = transform().position();
        cornerDeg_ = 0;
        return;
    }
    const float nearest = c->nearestDistance(transform().position());
    if (!started_) {
        startDistance_ = nearest;
        started_ = true;
    }
    // Move forward along the route while the car is nearer the point ahead than the current one,
    // at most half a lap per step (a teleport across the map does not count as laps).
    float absolute = startDistance_ + progress_;
    float gain = std::fmod(nearest - std::fmod(absolute, lap) + 2 * lap, lap);
    if (gain > 0 && gain < lap * 0.5f) progress_ += gain;
    absolute = startDistance_ + progress_;

    float speed = 0;
    if (const auto* body = object().getInAncestors<engine::PhysicsBody>())
        speed = glm::length(body->velocity());
    const float ahead = std::max(0.5f, lookAheadMetres) + std::max(0.0f, lookAheadSecondsOfSpeed) * speed;
    target_ = c->pointAt(absolute + ahead);

    // Corners from the one being taken (up to 15 m behind) to the search's reach.
    corners_.clear();
    cornerDeg_ = 0;
    const float reach = std::max(1.0f, cornerLookAheadMetres);
    const float placeOnLap = std::fmod(absolute, lap);
    for (const WaypointCircuit::Corner& corner : c->corners()) {
        float ahead = std::fmod(corner.distance - placeOnLap + 2 * lap, lap);
        if (ahead > lap - 15) ahead -= lap;
        if (ahead > reach || corner.turnDeg < 1) continue;
        corners_.push_back({ahead, corner.turnDeg});
        cornerDeg_ = std::max(cornerDeg_, corner.turnDeg);
    }
}

}  // namespace kits
