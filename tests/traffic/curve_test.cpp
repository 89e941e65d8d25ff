// The Bezier formulas, the lane curve and the authoring path of cubic segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "tests/support/expect_near.h"
#include "tests/traffic/rails_fixture.h"
#include "traffic/bezier.h"
#include "traffic/bezier_curve.h"

namespace traffic::testing {
namespace {

using engine::Vec3;
using engine::testing::expectNear;

// These are shared by most tests here. The steps between neighbours differ, (0, 4, 10), (10, -2,
// 0) and (10, -2, -10), so the derivative changes with t and a value taken at the wrong t shows
// up.
const Vec3 P0(0, 0, 0), P1(0, 4, 10), P2(10, 2, 10), P3(20, 0, 0);

// Bernstein form written out, the oracle for the point formulas.
Vec3 Quadratic(float t) {
    // No clamping happens here, so callers pass a t already inside 0..1. At t = 0.5 the weights
    // are 1/4, 1/2, 1/4, giving (2.5, 2.5, 7.5).
    const float u = 1 - t;
    return u * u * P0 + 2 * u * t * P1 + t * t * P2;
}
// The same contract as Quadratic, with weights 1/8, 3/8, 3/8, 1/8 at t = 0.5, giving (6.25, 2.25,
// 7.5).
Vec3 Cubic(float t) {
    const float u = 1 - t;
    return u * u * u * P0 + 3 * u * u * t * P1 + 3 * u * t * t * P2 + t * t * t * P3;
}

TEST(BezierFormulas, PointsAndDerivativesClampTExceptTheQuadraticDerivative) {
    // -0.5 and 1.5 lie outside the curve and are what tells clamped from unclamped formulas;
    // inside 0..1 both agree.
    for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f}) {
        SCOPED_TRACE(t);
        const float clamped = std::clamp(t, 0.0f, 1.0f);
        const float u = 1 - clamped;
        expectNear(Bezier::GetPoint(P0, P1, P2, t), Quadratic(clamped));
        expectNear(Bezier::GetPoint(P0, P1, P2, P3, t), Cubic(clamped));
        // The raw t is used on purpose. At t = 1.5 this expects (30, -10, -10), while a clamped t
        // would give the end tangent (20, -4, 0).
        expectNear(Bezier::GetFirstDerivative(P0, P1, P2, t), 2 * (1 - t) * (P1 - P0) + 2 * t * (P2 - P1));
        expectNear(Bezier::GetFirstDerivative(P0, P1, P2, P3, t),
                   3 * u * u * (P1 - P0) + 6 * u * clamped * (P2 - P1) + 3 * clamped * clamped * (P3 - P2));
    }
}

TEST(BezierFormulas, LengthSumsChordsOfSamplesWithoutTheLastStretch) {
    // Evenly spaced control points: the cubic is the straight line at constant speed.
    const Vec3 a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(3, 0, 0);
    // Ten samples at t = 0, 0.1 .. 0.9 make nine chords of 0.3 each, so 2.7 of the true length 3.
    EXPECT_FLOAT_EQ(Bezier::GetLength(a, b, c, d, 10), 2.7f);  // samples up to t = 0.9
    EXPECT_FLOAT_EQ(Bezier::GetLength(a, b, c, d, 2), 1.5f);   // t = 0 and t = 0.5 only
    // The quadratic overload, with the control point at the middle so that speed is constant
    // again. Four samples end at t = 0.75, and 0.75 * 3 = 2.25.
    EXPECT_FLOAT_EQ(Bezier::GetLength(a, Vec3(1.5f, 0, 0), d, 4), 2.25f);

    engine::LogCapture log;
    // One sample has no chord to measure, so an accuracy below 2 is refused: the result is 0 and
    // an error is logged by both overloads.
    EXPECT_EQ(Bezier::GetLength(P0, P1, P2, P3, 1), 0);
    EXPECT_EQ(Bezier::GetLength(P0, P1, P2, 0), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "GetLength accuracy must be higher than 1!"));
}

class LaneCurve : public RailsFixture {};

TEST_F(LaneCurve, ShapeFollowsTheNumberOfControlPoints) {
    // The list of control points picks the formula: none gives a chord, one a quadratic, two a
    // cubic. Point indices stay fixed in all three cases, 0 for the start, 1 and 2 for control
    // points, 3 for the end.
    LaneBezierHandler& straight = MakeCurve(scene, {0, 0, 0}, {0, 0, 100});
    LaneBezierHandler& quadratic = MakeCurve(scene, P0, P3, {P1});
    LaneBezierHandler& cubic = MakeCurve(scene, P0, P3, {P1, P2});

    expectNear(straight.GetPosition(0.25f), {0, 0, 25});
    expectNear(straight.GetPosition(1.5f), {0, 0, 150});  // the chord is not clamped
    expectNear(quadratic.GetPosition(0.3f), Bezier::GetPoint(P0, P1, P3, 0.3f));
    expectNear(cubic.GetPosition(0.3f), Cubic(0.3f));
    // Passing false ignores the control points and walks the chord from start to end, here to (6,
    // 0, 0).
    expectNear(cubic.GetPosition(0.3f, false), P0 + (P3 - P0) * 0.3f);
    expectNear(cubic.GetPosition(-0.5f), P0);  // the curve clamps

    // On a straight lane the velocity is end minus start, not a unit vector, so it carries the
    // length of the lane.
    expectNear(straight.GetVelocity(0.4f), {0, 0, 100});
    expectNear(quadratic.GetVelocity(0.4f), Bezier::GetFirstDerivative(P0, P1, P3, 0.4f));
    expectNear(cubic.GetVelocity(0.4f), Bezier::GetFirstDerivative(P0, P1, P2, P3, 0.4f));

    // The ends are exact whatever the control points.
    for (LaneBezierHandler* curve : {&straight, &quadratic, &cubic}) {
        // Compared with EXPECT_EQ rather than a tolerance, so t = 0 and t = 1 must return the
        // stored end points without rounding error.
        EXPECT_EQ(curve->GetPosition(0), curve->GetPoint(0));
        EXPECT_EQ(curve->GetPosition(1), curve->GetPoint(3));
    }
    EXPECT_EQ(quadratic.GetPoint(2), Vec3(0));  // unused without a second control point
}

TEST_F(LaneCurve, DirectionIsTheCachedHeadingNearestTRoundedToEven) {
    LaneBezierHandler& curve = MakeCurve(scene, {0, 0, 0}, {0, 0, 100});
    // Each entry gets its own heading, 0 to 50 degrees, written straight into the cache. A
    // returned rotation therefore identifies the entry it came from.
    for (std::size_t i = 0; i < 6; ++i) curve.CachedDir[i] = engine::angleAxis(10.0f * i, engine::kUp);
    // The expected entry is t * 5 rounded, with halves going to the even number: 0.1 gives 0.5 and
    // entry 0, 0.3 gives 1.5 and entry 2, 0.5 gives 2.5 and also entry 2. Values outside 0..1 stop
    // at the first or last entry, and NaN must yield a valid index, 0.
    const struct {
        float t;
        int entry;
    } cases[] = {{-1, 0},
                 {0, 0},
                 {0.09f, 0},
                 {0.1f, 0},
                 {0.3f, 2},
                 {0.5f, 2},
                 {0.7f, 4},
                 {0.95f, 5},
                 {1, 5},
                 {1.4f, 5},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(curve.GetDirection(c.t), curve.CachedDir[static_cast<std::size_t>(c.entry)]);
    }
}

TEST_F(LaneCurve, LengthIsComputedOnceUnlessForced) {
    LaneBezierHandler& straight = MakeCurve(scene, {0, 0, 0}, {30, 0, 40});
    // A 3-4-5 triangle. The full 50 shows that a straight lane is measured end to end, without the
    // missing last stretch of sampled curves.
    EXPECT_FLOAT_EQ(straight.GetLength(), 50);

    LaneBezierHandler& cubic = MakeCurve(scene, P0, P3, {P1, P2});
    const float estimate = Bezier::GetLength(P0, P1, P2, P3, 10);
    EXPECT_FLOAT_EQ(cubic.GetLength(10), estimate);
    // With 1000 samples the sum runs up to t = 0.999, so it comes out longer than the ten-sample
    // estimate.
    EXPECT_LT(estimate, Bezier::GetLength(P0, P1, P2, P3, 1000));  // the last tenth is left out

    // Moving a point leaves the stored length alone; a caller that edits the lane has to pass true
    // to get a new one.
    cubic.SetPoint(3, {40, 0, 0});
    EXPECT_FLOAT_EQ(cubic.GetLength(10), estimate);  // kept
    EXPECT_FLOAT_EQ(cubic.GetLength(10, true), Bezier::GetLength(P0, P1, P2, Vec3(40, 0, 0), 10));

    engine::LogCapture log;
    // A new lane is needed because a length already stored would be returned before the accuracy
    // mattered.
    LaneBezierHandler& refused = MakeCurve(scene, P0, P3, {P1});
    EXPECT_EQ(refused.GetLength(1), 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "GetLength accuracy must be higher than 1!"));
    EXPECT_GT(refused.GetLength(10), 0);  // a zero result counts as not yet computed
}

TEST_F(LaneCurve, SetPointMovesTheDefiningObjectsAndRefreshesTheCache) {
    LaneBezierHandler& curve = MakeCurve(scene, P0, P3, {P1, P2});
    const Vec3 moved[] = {{1, 0, 1}, {2, 2, 2}, {3, 3, 3}, {4, 0, 4}};
    // Index 0 goes first, so any shift it causes in objects parented to the lane is overwritten by
    // the calls that follow.
    for (int i = 0; i < 4; ++i) curve.SetPoint(i, moved[i]);
    for (int i = 0; i < 4; ++i) expectNear(curve.GetPoint(i), moved[i]);
    // BezierPoints starts at point index 1, so its entry 1 is point 2.
    expectNear(curve.BezierPoints[1]->position(), moved[2]);
    expectNear(curve.EndPoint->position(), moved[3]);

    engine::LogCapture log;
    curve.SetPoint(4, {9, 9, 9});  // moves nothing
    // Out-of-range reads return zero instead of touching neighbouring data.
    EXPECT_EQ(curve.GetPoint(7), Vec3(0));
    EXPECT_EQ(curve.GetPoint(-1), Vec3(0));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    expectNear(curve.GetPoint(3), moved[3]);
}

TEST_F(LaneCurve, AuthoringAddsAndRemovesControlPoints) {
    LaneBezierHandler& curve = MakeCurve(scene, {0, 0, 0}, {0, 0, 90});
    curve.AddBezierPoint();
    curve.AddBezierPoint();
    ASSERT_EQ(curve.BezierPoints.size(), 2u);
    EXPECT_EQ(curve.BezierPoints[0]->object().name(), "Bezier 0");
    EXPECT_EQ(curve.BezierPoints[1]->object().name(), "Bezier 1");
    // The first point goes a third of the way along the lane, at z = 29.97. The next expectation
    // is t * t * 90 with t = 0.666, about 39.9, because the zero control point contributes
    // nothing.
    expectNear(curve.BezierPoints[0]->position(), {0, 0, 90 * 0.333f});
    // With one control point already listed (its cache still zero) the lane reads as quadratic.
    expectNear(curve.BezierPoints[1]->position(), {0, 0, 90 * 0.666f * 0.666f});
    EXPECT_EQ(curve.BezierPoints[1]->parent(), &curve.transform());
    EXPECT_EQ(curve.GetPoint(1), Vec3(0));  // the cache is not refreshed

    // The reference does not keep its target alive, which lets the test see the removal.
    engine::Ref<engine::Transform> first = curve.BezierPoints[0];
    curve.RemoveBezierPoint(0);
    EXPECT_FALSE(first);  // destroyed at once
    ASSERT_EQ(curve.BezierPoints.size(), 1u);
    // Names are not renumbered after a removal, so a name need not match the index.
    EXPECT_EQ(curve.BezierPoints[0]->object().name(), "Bezier 1");

    engine::LogCapture log;
    curve.RemoveBezierPoint(3);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(curve.BezierPoints.size(), 1u);
}

TEST_F(LaneCurve, SnapsPointsOntoTheRoadAndSaysWhichCouldNot) {
    // The points start above the road, except the second control point, whose x of 3000 has no
    // surface below it.
    LaneBezierHandler& curve = MakeCurve(scene, {0, 3, 0}, {0, 3, 50}, {{0, 5, 20}, {3000, 5, 30}});
    // The log messages quote object names, so these must be set before snapping.
    curve.BezierPoints[1]->object().setName("Outside");
    curve.EndPoint->object().setName("End");
    engine::LogCapture log;
    curve.SnapPointsToRoadSurface();
    expectNear(curve.transform().position(), {0, 0, 0});
    EXPECT_NEAR(curve.EndPoint->position().y, 0, 1e-4f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "End snapped to road surface!"));
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Info, "Could not find any valid surfaces below Outside to snap to!"));
    // The miss on the other control point does not stop this one from being snapped.
    EXPECT_NEAR(curve.BezierPoints[0]->position().y, 0, 1e-4f);
}

TEST_F(LaneCurve, SwapExchangesStartAndEndAndKeepsControlPoints) {
    LaneBezierHandler& curve = MakeCurve(scene, {0, 0, 0}, {0, 0, 50}, {{5, 0, 10}});
    curve.SwapStartAndEndPositions();
    expectNear(curve.transform().position(), {0, 0, 50});
    expectNear(curve.EndPoint->position(), {0, 0, 0});
    // The control points are children of the lane's transform, so moving the start would carry
    // them along unless their world positions were put back.
    expectNear(curve.BezierPoints[0]->position(), {5, 0, 10});
    EXPECT_EQ(curve.EndPoint->parent(), &curve.transform());
    EXPECT_EQ(curve.BezierPoints[0]->parent(), &curve.transform());
}

TEST_F(LaneCurve, PathOfCubicSegments) {
    auto& path = scene.createObject("Path").add<BezierCurve>();
    // The offset separates local from world results: points are stored relative to the path, and
    // only the third argument of GetPoint adds the 100.
    path.transform().setPosition({100, 0, 0});
    // Neighbouring segments share an end point, so seven points make two segments: 0 to 3 and 3 to
    // 6.
    path.Points = {P0, P1, P2, P3, Vec3(0), Vec3(0), {40, 0, 0}};
    expectNear(path.GetPoint(0.3f), Cubic(0.3f));
    expectNear(path.GetPoint(0.3f, 0, true), Cubic(0.3f) + Vec3(100, 0, 0));
    expectNear(path.GetPoint(0.5f, 1), Bezier::GetPoint(P3, Vec3(0), Vec3(0), {40, 0, 0}, 0.5f));
    EXPECT_FLOAT_EQ(path.GetLength(0), Bezier::GetLength(P0, P1, P2, P3));
    expectNear(path.GetVelocity(0.2f), Bezier::GetFirstDerivative(P0, P1, P2, P3, 0.2f));
    EXPECT_EQ(path.GetDirection(0.2f), engine::lookRotation(path.GetVelocity(0.2f)));
    // Segment 1 has both inner control points at zero, which marks it as a jump rather than a
    // curve.
    EXPECT_TRUE(path.IsTeleportPoint(1));
    EXPECT_EQ(path.GetPointPos(6), Vec3(40, 0, 0));

    path.Points = {P0, Vec3(0), Vec3(0), P3};
    EXPECT_FALSE(path.IsTeleportPoint(0));  // the first segment never is
    // Coinciding points give zero velocity, which has no heading, so the identity rotation is
    // expected.
    path.Points = {P0, P0, P0, P0};
    EXPECT_EQ(path.GetDirection(0.5f), engine::identityRotation());  // standing still

    engine::LogCapture log;
    // Four points hold only segment 0. Asking for segment 1 or -1 gives a zero result and one
    // error per call.
    EXPECT_EQ(path.GetPoint(0.5f, 1), Vec3(0));
    EXPECT_EQ(path.GetLength(1), 0);
    EXPECT_EQ(path.GetVelocity(0.5f, -1), Vec3(0));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Invalid wanted point, there isn't enough points available!"));
}

}  // namespace
}  // namespace traffic::testing
