/*
 * Advances real and game time once per frame, and physics time in fixed steps that the frame loop
 * takes while it trails game time.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

void Clock::setSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) {
        Log::error("clock: game speed must be 0 or more, got " + std::to_string(speed) + "; speed unchanged");
        return;
    }
    speed_ = speed;
}

void Clock::beginFrame(double unscaledSeconds) {
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
    // Cut before scaling: at speed 2, a 1 s stall adds 1/3 s of real time and 2/3 s of game time.
    unscaledSeconds = std::min(unscaledSeconds, kMaxFrameTime);
    ++frameNumber_;
    realDelta_ = unscaledSeconds;
    realTime_ += unscaledSeconds;
    frameDelta_ = unscaledSeconds * speed_;
    gameTime_ += frameDelta_;
}

void Clock::beginPhysicsStep() {
    physicsTime_ += kPhysicsStep;
    inPhysicsStep_ = true;
}

}  // namespace engine
