/*
 * Each frame multiplies a small turn in on the left, so the axis never tilts with the object.
 */
#include "ride/turntable.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/transform.h"

namespace ride {

void Turntable::onFrame() {
    if (!std::isfinite(degreesPerSecond)) return;
    const float step = degreesPerSecond * time().delta();
    transform().setRotation(glm::angleAxis(glm::radians(step), engine::kUp) * transform().rotation());
}

}  // namespace ride
