/*
 * Turns a usable area and a wanted size into a window rectangle by arithmetic alone; the caller
 * supplies the display's bounds.
 */
#include "engine/app/window_placement.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenBox fitWindow(const ScreenBox& usable, int wantedW, int wantedH) {
    // A zero size would divide by zero below or give std::clamp an upper bound under 1.
    if (wantedW <= 0 || wantedH <= 0 || usable.w <= 0 || usable.h <= 0) {
        return {usable.x, usable.y, std::max(wantedW, 1), std::max(wantedH, 1)};
    }
    // The 1.0 prevents enlarging; 1280 x 720 in 1000 x 700 scales by 0.78125 to 1000 x 562, offset
    // 0, 69.
    const double scale =
        std::min({1.0, static_cast<double>(usable.w) / wantedW, static_cast<double>(usable.h) / wantedH});
    // Rounded down so the scaled side never passes the area's own.
    const int w = std::clamp(static_cast<int>(std::floor(wantedW * scale)), 1, usable.w);
    const int h = std::clamp(static_cast<int>(std::floor(wantedH * scale)), 1, usable.h);
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

}  // namespace engine
