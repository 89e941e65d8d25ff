/*
 * Each frame adds speed times frame time to a distance along the path and puts the object at that
 * distance, until the path's length is reached.
 */
#include "kits/spline_path_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "kits/spline_path.h"

namespace kits {

void SplinePathMover::onSceneStart() {
    if (onStarted) onStarted(*this);
    if (startsOnItsOwn) startMoving();
}

void SplinePathMover::startMoving() {
    SplinePath* p = path.get();
    if (!p) {
        engine::Log::error("SplinePathMover on " + object().name() + ": no path to move along");
        moving_ = false;
        return;
    }
    p->rebuild();  // the nodes may have moved since the path was last read
    travelled_ = 0;
    moving_ = true;
    place();
}

void SplinePathMover::stopMoving() {
    moving_ = false;
}

void SplinePathMover::onFrame() {
    if (!moving_) return;
    SplinePath* p = path.get();
    if (!p) {
        moving_ = false;
        return;
    }
    // A NaN, infinite or negative speed counts as 0, so the object waits where it is and moving_
    // stays set. At 10 m/s a frame of 0.02 s adds 0.2 m.
    const float speed = std::isfinite(speedMps) ? std::max(0.0f, speedMps) : 0.0f;
    travelled_ = std::min(p->length(), travelled_ + speed * time().delta());
    place();
    // The min above makes travelled_ equal the length at the end, and place() has already put the
    // object there.
    if (travelled_ >= p->length()) moving_ = false;
}

void SplinePathMover::place() {
    SplinePath* p = path.get();
    if (!p) return;
    const engine::Vec3 dir = p->directionAt(travelled_);
    engine::Transform& t = transform();
    t.setPosition(p->pointAt(travelled_));
    t.setForward(dir);
}

}  // namespace kits
