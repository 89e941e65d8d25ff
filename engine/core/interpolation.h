#pragma once
// Interpolation and angle arithmetic with the meanings the game code relies on. Angles in degrees.
#include <cmath>

#include "engine/core/types.h"

namespace engine {

// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
// t of value between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);

// Moves current towards target by at most maxStep without passing it (a negative step moves away).
// Inline: the traffic's lane walk calls it for every vehicle each frame.
inline float moveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + std::copysign(maxStep, target - current);
}
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxStep);

// Shortest signed difference from `from` to `to`, in (-180, 180].
float deltaAngle(float from, float to);
// moveTowards and lerp along the shorter way round the circle.
float moveAngleTowards(float current, float target, float maxStep);
float lerpAngle(float a, float b, float t);
// Wraps any angle into [0, 360).
float wrapAngle360(float degrees);

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4).
int roundToInt(float value);

float clamp01(float value);

}  // namespace engine
