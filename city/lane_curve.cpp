/*
 * Evaluates a lane's centre line as a straight segment, a quadratic or a cubic Bezier, and writes
 * that shape into a lane's curve component. The number of control points picks the formula in each
 * evaluator, so position, derivative and length describe the same shape. authorLaneCurve fills the
 * cached length and headings through those same evaluators.
 */
#include "city/lane_curve.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "traffic/bezier.h"
#include "traffic/lane_bezier_handler.h"

namespace city {

using engine::Vec3;
using traffic::Bezier;

Vec3 LaneCurve::point(float t) const {
    switch (controls.size()) {
        case 0:
            return start + (end - start) * t;
        case 1:
            return Bezier::GetPoint(start, controls[0], end, t);
        default:
            return Bezier::GetPoint(start, controls[0], controls[1], end, t);
    }
}

Vec3 LaneCurve::velocity(float t) const {
    switch (controls.size()) {
        case 0:
            return end - start;
        case 1:
            return Bezier::GetFirstDerivative(start, controls[0], end, t);
        default:
            return Bezier::GetFirstDerivative(start, controls[0], controls[1], end, t);
    }
}

float LaneCurve::length() const {
    switch (controls.size()) {
        case 0:
            return glm::distance(start, end);
        case 1:
            return Bezier::GetLength(start, controls[0], end, 10);
        default:
            return Bezier::GetLength(start, controls[0], controls[1], end, 10);
    }
}

std::vector<Vec3> LaneCurve::samples(int count) const {
    std::vector<Vec3> points;
    points.reserve(static_cast<std::size_t>(count));
    // Dividing by count - 1 puts the last point on t = 1: a count of 5 gives 0, 0.25, 0.5, 0.75
    // and 1. A count of 1 would divide zero by zero.
    for (int i = 0; i < count; ++i)
        points.push_back(point(static_cast<float>(i) / static_cast<float>(count - 1)));
    return points;
}

void authorLaneCurve(traffic::LaneBezierHandler& lane, const LaneCurve& curve, engine::Transform& endPoint) {
    engine::Scene& scene = lane.scene();
    lane.BezierPoints.clear();
    // Stops at two controls, the same two that point() reads in its cubic case.
    for (std::size_t i = 0; i < curve.controls.size() && i < 2; ++i) {
        engine::SceneObject& point = scene.createObject("Bezier " + std::to_string(i), &lane.transform());
        point.transform().setPosition(curve.controls[i]);
        lane.BezierPoints.emplace_back(point.transform());
    }
    lane.EndPoint = engine::Ref<engine::Transform>(endPoint);
    lane.IsStartPoint = true;
    // The slots are fixed as start, control, control, end. An absent control is stored as zero, so
    // BezierPoints, not this cache, tells how many are real.
    lane.CachedPoints = {curve.start, curve.controls.size() > 0 ? curve.controls[0] : Vec3(0),
                         curve.controls.size() > 1 ? curve.controls[1] : Vec3(0), curve.end};
    lane.CachedLength = curve.length();
    for (int i = 0; i < 6; ++i) {
        // The derivative is zero at t = 0 when the first control lies on the start; with no
        // direction to look along, that heading becomes the identity.
        const Vec3 along = engine::normalizeOrZero(curve.velocity(static_cast<float>(i) * 0.2f));
        lane.CachedDir[static_cast<std::size_t>(i)] =
            along == Vec3(0) ? engine::identityRotation() : engine::lookRotation(along, engine::kUp);
    }
}

}  // namespace city
