#include "engine/ui/image.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

void Image::setFillLevel(float level) {
    assert(!std::isnan(level) && "fill level is not a number");
    if (std::isnan(level)) return;
    level = std::clamp(level, 0.0f, 1.0f);
    if (level < kFillSnap) level = 0;
    if (level > 1 - kFillSnap) level = 1;
    fillLevel_ = level;
}

}  // namespace engine
