/*
 * Turns game time into a place on the loop, from the given time alone, so calls may skip ahead or
 * repeat.
 */
#include "tools/trafficsim/monitor_motion.h"

#include <cmath>

#include "engine/core/transform.h"

namespace trafficsim {

MonitorMotion::MonitorMotion(MonitorMode mode, city::MonitorLoop loop, engine::Transform& point)
    : mode_(mode), loop_(std::move(loop)), point_(point) {}

void MonitorMotion::moveTo(double gameSeconds) {
    engine::Transform* point = point_.get();
    if (!point || mode_ == MonitorMode::None) return;
    // On a 400 m loop, 100 s at 15 m/s is 1500 m, which wraps to 300.
    const double travelled = mode_ == MonitorMode::Loop ? gameSeconds * kSpeed : 0;
    point->setPosition(
        loop_.at(static_cast<float>(std::fmod(travelled, static_cast<double>(loop_.length())))));
}

}  // namespace trafficsim
