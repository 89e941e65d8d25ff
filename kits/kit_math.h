#pragma once
// Small arithmetic the kits' components share: speed units, guarded clamping of tuning and input
// fields, and frame-rate independent easing.
#include <algorithm>
#include <cmath>

namespace kits {

constexpr float kKmhPerMps = 3.6f;

// v clamped to [lo, hi]; `fallback` when v is NaN or infinite (a field written with garbage).
inline float finiteClamp(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Share of the way to close in one step of dt seconds for an easing with that time constant
// (seconds); a time constant of zero or less closes at once.
inline float easing(float dt, float seconds) {
    if (!(seconds > 0)) return 1;
    return 1 - std::exp(-std::max(0.0f, dt) / seconds);
}

}  // namespace kits
