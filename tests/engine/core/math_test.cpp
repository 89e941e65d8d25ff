/*
 * Checks rotation conversions, vector normalising, scalar helpers and the random generator against
 * hand-worked values or a separate calculation. Rotations are mostly compared by where they send
 * vectors, because a quaternion and its negation are the same rotation. Angle read-back is the
 * exception: there the exact range and choice of angles are what is tested.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_near.h"

#include <array>
#include <cmath>
#include <set>

#include "engine/core/interpolation.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"

namespace engine {
namespace {

using testing::expectNear;

// Oracle: the convention written out with plain rotation matrices, z about Z, then x about X, then y
// about Y, each turning a vector by the right-hand rule of its axis.
Vec3 rotateByConvention(const Vec3& degrees, Vec3 v) {
    const float x = glm::radians(degrees.x), y = glm::radians(degrees.y), z = glm::radians(degrees.z);
    // Each step builds a whole new vector from the old one, so no component is read after it has
    // changed. With degrees {0, 90, 0}, forward (0, 0, 1) passes the first two steps unchanged and
    // the last gives x = sin 90 = 1, which is right.
    v = {v.x * std::cos(z) - v.y * std::sin(z), v.x * std::sin(z) + v.y * std::cos(z), v.z};
    v = {v.x, v.y * std::cos(x) - v.z * std::sin(x), v.y * std::sin(x) + v.z * std::cos(x)};
    v = {v.x * std::cos(y) + v.z * std::sin(y), v.y, -v.x * std::sin(y) + v.z * std::cos(y)};
    return v;
}

TEST(Rotation, PositiveYawTurnsForwardTowardsRight) {
    expectNear(eulerToQuat({0, 90, 0}) * kForward, kRight);
    expectNear(eulerToQuat({90, 0, 0}) * kForward, {0, -1, 0});  // positive pitch: nose down
    expectNear(eulerToQuat({0, 0, 90}) * kUp, {-1, 0, 0});
}

TEST(Rotation, EulerMatchesTheConventionOracle) {
    // Mixes negative angles, a yaw beyond 180, a pitch just short of the 90 degree lock and a
    // single-axis turn, so a wrong order or sign shows in at least one row.
    const std::array<Vec3, 6> angles = {
        {{30, 45, 60}, {-20, 200, 10}, {89, -45, 170}, {0, 0, 0}, {10, 0, 0}, {359, 1, 180}}};
    for (const Vec3& e : angles) {
        SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
        // Three perpendicular vectors fix a rotation completely; one alone would miss a turn about
        // itself.
        for (const Vec3& v : {kForward, kUp, kRight})
            expectNear(eulerToQuat(e) * v, rotateByConvention(e, v));
    }
}

TEST(Rotation, EulerReadsBackInZeroTo360) {
    struct Row {
        Vec3 in, out;
    };
    // Pitch 45 with yaw and roll 180 is the same rotation as pitch 135 alone, and the read-back
    // must choose the form with pitch within 90 of level. In the last row a tiny negative roll has
    // to wrap to just under 360 instead of staying below zero.
    const std::array<Row, 5> rows = {{
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 370, 0}, {350, 10, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 180, 180}, {45, 180, 180}},
        {{0, 0, -0.001f}, {0, 0, 359.999f}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.in.x << " " << row.in.y << " " << row.in.z);
        expectNear(quatToEuler(eulerToQuat(row.in)), row.out, 2e-3f);
    }
}

TEST(Rotation, GimbalLockStillGivesTheSameRotation) {
    // At pitch 90, yaw and roll turn about the same line, so only their difference survives: yaw
    // 30 with roll 20 reads back as yaw 10 with roll 0. The separate angles are lost, hence the
    // comparison of the rotations themselves below.
    const Quat q = eulerToQuat({90, 30, 20});
    const Vec3 e = quatToEuler(q);
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-2);
    for (const Vec3& v : {kForward, kUp, kRight}) expectNear(eulerToQuat(e) * v, q * v, 1e-3f);
}

TEST(Rotation, LookRotationAndFromTo) {
    expectNear(lookRotation({1, 0, 0}) * kForward, kRight);
    expectNear(lookRotation({0, 0, -3}) * kUp, kUp);
    {
        SCOPED_TRACE("forward along up still looks there");
        expectNear(lookRotation({0, 5, 0}) * kForward, kUp);
    }
    // A zero direction has nothing to look along and leaves forward where it was.
    expectNear(lookRotation({0, 0, 0}) * kForward, kForward);
    // Opposite vectors have no single shortest axis, so one must be chosen; a plain cross product
    // would be zero here.
    expectNear(rotationBetween(kUp, {0, -1, 0}) * kUp, {0, -1, 0});
    expectNear(rotationBetween({1, 1, 0}, {0, 0, 2}) * glm::normalize(Vec3(1, 1, 0)), kForward);
}

TEST(Math, NormalizeZeroesTinyVectors) {
    // The cut-off lies between these two lengths: 1e-5 becomes zero while 2e-5 is still scaled up
    // to length 1.
    expectNear(normalizeOrZero({1e-5f, 0, 0}), {0, 0, 0});
    expectNear(normalizeOrZero({0, 2e-5f, 0}), {0, 1, 0});
    expectNear(normalizeOrZero({3, 4, 0}), {0.6f, 0.8f, 0});
}

TEST(Math, InterpolationAndAngleHelpers) {
    struct Row {
        const char* what;
        float got, want;
    };
    // Angle differences lie above -180 and up to 180, so both half turns give +180. Results are
    // not always wrapped: halfway from 350 to 10 is 350 + 0.5 * 20 = 360, yet a move that arrives
    // returns the target 10 as given, not 370.
    const std::array<Row, 19> rows = {{
        {"lerp clamps above", lerp(0, 10, 2), 10},
        {"lerp clamps below", lerp(0, 10, -1), 0},
        {"lerp middle", lerp(2, 4, 0.25f), 2.5f},
        {"moveTowards step", moveTowards(0, 10, 3), 3},
        {"moveTowards no overshoot", moveTowards(0, 10, 20), 10},
        {"moveTowards down", moveTowards(5, -5, 2), 3},
        {"deltaAngle across zero", deltaAngle(350, 10), 20},
        {"deltaAngle backwards", deltaAngle(10, 350), -20},
        {"deltaAngle half turn", deltaAngle(0, 180), 180},
        {"deltaAngle minus half turn", deltaAngle(0, -180), 180},
        {"deltaAngle many turns", deltaAngle(720, 45), 45},
        {"moveAngleTowards shorter way", moveAngleTowards(350, 10, 5), 355},
        {"moveAngleTowards arrives", moveAngleTowards(350, 10, 50), 10},
        {"lerpAngle shorter way", lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle clamps", lerpAngle(0, 90, 3), 90},
        {"roundToInt tie to even down", static_cast<float>(roundToInt(2.5f)), 2},
        {"roundToInt tie to even up", static_cast<float>(roundToInt(3.5f)), 4},
        {"roundToInt negative tie", static_cast<float>(roundToInt(-2.5f)), -2},
        {"wrapAngle360 negative", wrapAngle360(-90), 270},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(row.got, row.want, 1e-4f);
    }
}

TEST(Random, RangesAndSeeding) {
    Random::seed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::integer(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "upper end excluded";
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Random::integer(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(Random::real(1.5f, 1.5f), 1.5f);
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::real(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // Repeating a seed repeats the values only if the same calls follow in the same order, so the
    // replay draws the integer before the unit value.
    Random::seed(7);
    const int a = Random::integer(0, 1000000);
    const float b = Random::unit();
    Random::seed(7);
    EXPECT_EQ(Random::integer(0, 1000000), a);
    EXPECT_EQ(Random::unit(), b);
}

}  // namespace
}  // namespace engine
