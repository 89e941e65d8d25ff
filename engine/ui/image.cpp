/*
 * Keeps an image's fill level a number within 0..1, snapped to exactly 0 or 1 when it comes within
 * kFillSnap.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"

namespace engine {

void Image::setFillLevel(float level) {
    if (!RIDEOUT_CHECK(!std::isnan(level), "fill level is not a number; the old one stays")) return;
    level = std::clamp(level, 0.0f, 1.0f);
    if (level < kFillSnap) level = 0;
    if (level > 1 - kFillSnap) level = 1;
    fillLevel_ = level;
}

}  // namespace engine
