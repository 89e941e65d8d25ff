/*
 * Blends and steps numbers, vectors and angles. The angle functions take the short way round from
 * deltaAngle and add it to the starting angle without wrapping again, so halfway from 350 to 10 is
 * 360, not 0.
 */
#include "engine/core/interpolation.h"

#include <algorithm>
#include <cmath>

namespace engine {

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep) {
    const Vec3 delta = target - current;
    const float distance = glm::length(delta);
    // A negative maxStep fails the first test even at distance 0, so the second prevents a
    // division by zero.
    if (distance <= maxStep || distance == 0.0f) return target;
    return current + delta / distance * maxStep;
}

float wrapAngle360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative can round back up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

float deltaAngle(float from, float to) {
    float delta = wrapAngle360(to - from);
    // From 10 to 350 the wrapped 340 becomes -20; from 350 to 10, -340 has already wrapped to 20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float moveAngleTowards(float current, float target, float maxStep) {
    const float delta = deltaAngle(current, target);
    // Never true for a negative step, which therefore moves away from the target.
    if (-maxStep < delta && delta < maxStep) return target;
    return moveTowards(current, current + delta, maxStep);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

int roundToInt(float value) {
    // Ties go to even only under the default floating-point rounding mode, which nearbyint
    // follows.
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace engine
