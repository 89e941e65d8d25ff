#include "engine/input/device_tilt.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {
namespace {

// Device axes into screen axes for a screen turned counterclockwise by a quarter turns: the screen's
// right is the device's (cos a, -sin a), its up (sin a, cos a). Whole quarter turns keep it exact.
Vec3 toScreen(Vec3 device, int screenTurnDegrees) {
    const int quarters = (static_cast<int>(std::lround(screenTurnDegrees / 90.0)) % 4 + 4) % 4;
    constexpr int kCos[4] = {1, 0, -1, 0};
    constexpr int kSin[4] = {0, 1, 0, -1};
    const auto c = static_cast<float>(kCos[quarters]), s = static_cast<float>(kSin[quarters]);
    return {device.x * c - device.y * s, device.x * s + device.y * c, device.z};
}

}  // namespace

Vec3 gravityFromAccelerometer(Vec3 metresPerSecond2, int screenTurnDegrees) {
    const float length = glm::length(metresPerSecond2);
    if (!std::isfinite(length) || length < 1e-3f) return {0, -1, 0};
    // The sensor feels the ground pushing up; gravity points the other way. Kept in g, not normalised:
    // a shake reads larger than 1, as the sensor says.
    return toScreen(-metresPerSecond2 / 9.80665f, screenTurnDegrees);
}

Vec3 gravityFromOrientation(float betaDegrees, float gammaDegrees, int screenTurnDegrees) {
    if (!std::isfinite(betaDegrees) || !std::isfinite(gammaDegrees)) return {0, -1, 0};
    // The world's down, (0, 0, -1), seen from a device turned by beta about x, then gamma about y.
    const float beta = glm::radians(betaDegrees), gamma = glm::radians(gammaDegrees);
    const Vec3 device{std::sin(gamma) * std::cos(beta), -std::sin(beta), -std::cos(gamma) * std::cos(beta)};
    return toScreen(device, screenTurnDegrees);
}

}  // namespace engine
