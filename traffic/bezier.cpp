#include "traffic/bezier.h"

#include <algorithm>

#include "engine/core/log.h"

namespace traffic {

using engine::Vec3;

Vec3 Bezier::GetPoint(Vec3 p0, Vec3 p1, Vec3 p2, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

// Unlike the other three, the quadratic derivative takes t as it comes.
Vec3 Bezier::GetFirstDerivative(Vec3 p0, Vec3 p1, Vec3 p2, float t) {
    return 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1);
}

Vec3 Bezier::GetPoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

Vec3 Bezier::GetFirstDerivative(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
}

namespace {

// Chords between samples at i / accuracy for i = 0 .. accuracy - 1: the stretch after the last sample
// is not counted, which the stored lane lengths rely on.
template <class PointAt>
float sampledLength(int accuracy, PointAt pointAt) {
    if (accuracy < 2) {
        engine::Log::error("GetLength accuracy must be higher than 1!");
        return 0;
    }
    float length = 0;
    Vec3 previous = pointAt(0.0f);
    for (int i = 1; i < accuracy; ++i) {
        const Vec3 next = pointAt(static_cast<float>(i) / static_cast<float>(accuracy));
        length += glm::length(next - previous);
        previous = next;
    }
    return length;
}

}  // namespace

float Bezier::GetLength(Vec3 p0, Vec3 p1, Vec3 p2, int Accuracy) {
    return sampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, t); });
}

float Bezier::GetLength(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, int Accuracy) {
    return sampledLength(Accuracy, [&](float t) { return GetPoint(p0, p1, p2, p3, t); });
}

}  // namespace traffic
