/*
 * Converts between Euler angles, quaternions and directions. Input directions pass through
 * normalizeOrZero, so a zero vector gives an identity rotation or a zero angle instead of a
 * division by zero. angleAxis is the exception: its axis may have any length but zero.
 */
#include "engine/core/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/interpolation.h"

namespace engine {

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat eulerToQuat(const Vec3& d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 quatToEuler(const Quat& rotation) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int col) { return m[col][row]; };
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Away from the poles, cos x is a common factor in both atan2 pairs and cancels out. Near x =
    // ±90 it vanishes, so z stays 0 and y is read from the first column.
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {wrapAngle360(glm::degrees(x)), wrapAngle360(glm::degrees(y)), wrapAngle360(glm::degrees(z))};
}

Vec3 normalizeOrZero(const Vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vec3(0.0f);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 z = normalizeOrZero(forward);
    if (z == Vec3(0.0f)) return identityRotation();
    Vec3 x = normalizeOrZero(glm::cross(up, z));
    if (x == Vec3(0.0f)) {
        // Forward along up: any right-hand perpendicular will do, pick one that is stable.
        x = normalizeOrZero(glm::cross(std::fabs(z.y) < 0.9f ? kUp : kForward, z));
    }
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat rotationBetween(const Vec3& from, const Vec3& to) {
    const Vec3 a = normalizeOrZero(from);
    const Vec3 b = normalizeOrZero(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return identityRotation();
    const float cosine = glm::dot(a, b);
    // For opposite directions the cross product vanishes and gives no axis, so this makes a half
    // turn about any perpendicular.
    if (cosine < -0.999999f) {
        Vec3 axis = glm::cross(kRight, a);
        if (glm::length(axis) < 1e-5f) axis = glm::cross(kUp, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(a, b);
    // This is an unnormalized half-angle quaternion: at 90 degrees w is 1 and the axis length 1,
    // which normalizes to cos 45 = 0.7071 for w.
    const Quat q(1.0f + cosine, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const Vec3 na = normalizeOrZero(a);
    const Vec3 nb = normalizeOrZero(b);
    if (na == Vec3(0.0f) || nb == Vec3(0.0f)) return 0.0f;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(na, nb), -1.0f, 1.0f)));
}

}  // namespace engine
