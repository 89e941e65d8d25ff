/*
 * Evaluates a path of chained cubic segments: a segment index is turned into four consecutive
 * entries of Points, which go to the Bezier formulas. The position, length and velocity queries
 * ask HasSegment first, which logs a bad index, and then answer zero. GetDirection rests on
 * GetVelocity and so turns that zero into the identity rotation.
 */
#include "traffic/bezier_curve.h"

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/transform.h"
#include "traffic/bezier.h"
#include "traffic/traffic_messages.h"

namespace traffic {

using engine::Vec3;

namespace {

// Segment StartingPoint needs the four entries 3k .. 3k + 3.
bool HasSegment(const std::vector<Vec3>& points, int StartingPoint) {
    // Seven points hold segments 0 and 1: index 1 runs from entry 3 to entry 6, which is below 7,
    // while index 2 would need entry 9.
    const long first = 3L * StartingPoint;
    if (first >= 0 && first + 3 < static_cast<long>(points.size())) return true;
    engine::Log::error("Invalid wanted point, there isn't enough points available!");
    return false;
}

}  // namespace

Vec3 BezierCurve::GetPointPos(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= Points.size()) {
        engine::Log::error(NumberedMessage("BezierCurve: GetPointPos(", i, ") is outside the path's points"));
        return Vec3(0);
    }
    return Points[static_cast<std::size_t>(i)];
}

bool BezierCurve::IsTeleportPoint(int StartingPoint) const {
    const long i = 3L * StartingPoint;
    if (i <= 2) return false;  // the first segment is never a teleport
    if (i + 2 >= static_cast<long>(Points.size())) return false;
    // For segment 1 these are entries 4 and 5, compared exactly with the local origin.
    return Points[static_cast<std::size_t>(i + 1)] == Vec3(0) &&
           Points[static_cast<std::size_t>(i + 2)] == Vec3(0);
}

Vec3 BezierCurve::GetPoint(float t, int StartingPoint, bool InWorldSpace) const {
    if (!HasSegment(Points, StartingPoint)) return Vec3(0);
    const auto i = static_cast<std::size_t>(3 * StartingPoint);
    const Vec3 local = Bezier::GetPoint(Points[i], Points[i + 1], Points[i + 2], Points[i + 3], t);
    return InWorldSpace ? local + transform().position() : local;
}

float BezierCurve::GetLength(int StartingPoint, int Accuracy) const {
    if (!HasSegment(Points, StartingPoint)) return 0;
    const auto i = static_cast<std::size_t>(3 * StartingPoint);
    return Bezier::GetLength(Points[i], Points[i + 1], Points[i + 2], Points[i + 3], Accuracy);
}

Vec3 BezierCurve::GetVelocity(float t, int StartingPoint) const {
    if (!HasSegment(Points, StartingPoint)) return Vec3(0);
    const auto i = static_cast<std::size_t>(3 * StartingPoint);
    return Bezier::GetFirstDerivative(Points[i], Points[i + 1], Points[i + 2], Points[i + 3], t);
}

engine::Quat BezierCurve::GetDirection(float t, int StartingPoint) const {
    const Vec3 along = engine::normalizeOrZero(GetVelocity(t, StartingPoint));
    // The velocity is zero for a refused segment, and also at t = 0 when the first control point
    // sits on its anchor; neither leaves a heading to look along.
    if (along == Vec3(0)) return engine::identityRotation();
    return engine::lookRotation(along, engine::kUp);
}

}  // namespace traffic
