#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "tests/traffic/handler_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

// A vehicle standing on the off-road ground, clear of the road and of the others.
class Driving : public HandlerWorld {
  protected:
    Driving() : car(spawn({150, -0.1f, 150}, 0)) { frames(1); }

    // A point at a bearing (degrees, positive to the right of the heading) and distance from the car.
    Vec3 bearing(const Vehicle& v, float degrees, float distance) const {
        const Vec3 forward = engine::angleAxis(degrees, engine::kUp) * v.object->transform().forward();
        return v.object->transform().position() + forward * distance;
    }
    float steerTowards(Vehicle& v, float degrees, float* distance = nullptr) {
        float d = 0;
        v.handler->AIInputCalculation(v.object->transform().position(), bearing(v, degrees, 12), d);
        if (distance) *distance = d;
        return v.handler->Inputs.InputHorizontal;
    }

    Vehicle car;
};

TEST_F(Driving, TheVisionFanHasFourRaysFromLeftToJustRightOfAhead) {
    struct Row {
        float obstacleBearing;  // degrees
        int seenBy;             // ray id, -1 for none
    };
    const std::array<Row, 5> rows{{{-40, 0}, {-20, 1}, {0, 2}, {20, 3}, {40, -1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.obstacleBearing);
        // A 1 m post facing the car, its centre 10 m away: the 1 m sphere's centre stops 8.5 m out.
        engine::SceneObject& box = addObstacle(bearing(car, row.obstacleBearing, 10), Vec3(1, 2, 1));
        box.transform().setRotation(engine::angleAxis(row.obstacleBearing, engine::kUp));
        frames(1);
        AICarHandlerProbe probe = car.probe();
        probe.RaycastHitDistance().clear();
        probe.CurRaycastId() = 0;
        for (int i = 0; i < 4; ++i) car.handler->UpdateRaycasts();
        ASSERT_EQ(probe.RaycastHitDistance().size(), 4u);
        EXPECT_EQ(probe.CurRaycastId(), 0) << "the fifth cast is ray 0 again";
        for (int id = 0; id < 4; ++id) {
            if (id == row.seenBy) {
                EXPECT_NEAR(probe.RaycastHitDistance()[id], 8.5f, 0.05f) << "ray " << id;
            } else {
                EXPECT_EQ(probe.RaycastHitDistance()[id], -1) << "ray " << id;
            }
        }
        scene.destroyNow(box);
    }
}

TEST_F(Driving, TheVisionRaysSeeOnlyTheObstacleLayer) {
    engine::SceneObject& box = addObstacle(bearing(car, 0, 8));
    box.setLayer(engine::Layers::kDefault);
    frames(1);
    for (int i = 0; i < 4; ++i) car.handler->UpdateRaycasts();
    for (float r : car.probe().RaycastHitDistance()) EXPECT_EQ(r, -1);
}

TEST_F(Driving, FixDegreesFoldsEveryAngleOntoTheHalfTurnAroundTheTarget) {
    struct Row {
        float input, folded;
    };
    const std::array<Row, 10> rows{{{-180, 0},
                                    {0, -180},
                                    {90, -90},
                                    {-90, 90},
                                    {270, 90},
                                    {180, 0},
                                    {360, -180},
                                    {540, 0},
                                    {-450, 90},
                                    {720 + 45, -135}}};
    for (const Row& row : rows) EXPECT_FLOAT_EQ(AICarHandler::FixDegrees(row.input), row.folded) << row.input;
    // Angles that would never fold by turns: a huge one folds, an infinite or missing one steers straight.
    const float huge = AICarHandler::FixDegrees(1e12f);
    EXPECT_TRUE(huge > -180 && huge <= 180);
    EXPECT_EQ(AICarHandler::FixDegrees(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(AICarHandler::FixDegrees(-std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(AICarHandler::FixDegrees(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(Driving, SteersTowardsTheTargetWhateverTheHeading) {
    struct Row {
        float yaw;      // the car's heading, degrees
        float bearing;  // of the target from the heading, degrees, positive to the right
        float horizontal;
    };
    const std::array<Row, 9> rows{{{0, 0, 0},
                                   {0, 10, 0.5f},
                                   {0, -10, -0.5f},
                                   {0, 90, 1},
                                   {0, -170, -1},
                                   {90, 5, 0.25f},
                                   {200, -6, -0.3f},
                                   {330, 16, 0.8f},
                                   {330, -16, -0.8f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "yaw " << row.yaw << " bearing " << row.bearing);
        car.object->transform().setRotation(engine::angleAxis(row.yaw, engine::kUp));
        car.handler->Inputs = {};
        float distance = 0;
        EXPECT_NEAR(steerTowards(car, row.bearing, &distance), row.horizontal, 1e-3f);
        EXPECT_NEAR(distance, 12, 1e-3f);
        EXPECT_FALSE(car.handler->Inputs.WantToReverse);
    }
}

TEST_F(Driving, ThrottleFallsInTurnsAtSpeedAndStopsAboveTheTopSpeed) {
    struct Row {
        float speed;    // mph; the top speed is 80
        float bearing;  // degrees
        float acceleration;
    };
    const std::array<Row, 5> rows{{{0, 0, 1}, {40, 10, 0.5f}, {80, 0, 1}, {90, 0, 0}, {90, 90, -1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "speed " << row.speed << " bearing " << row.bearing);
        car.handler->Inputs = {};
        car.handler->Inputs.Speed = row.speed;
        steerTowards(car, row.bearing);
        EXPECT_NEAR(car.handler->Inputs.InputAcceleration, row.acceleration, 1e-4f);
    }
}

TEST_F(Driving, VisionRaysPushTheSteeringAndSlowTheThrottle) {
    struct Row {
        std::array<float, 4> hits;  // per ray, -1 for none
        float leaning;              // the steering left by the last tick
        float horizontalAdjustment, speedAdjustment;
    };
    const std::array<Row, 6> rows{{
        {{5, -1, -1, -1}, 0, 0.1f, 1},           // far left ray: a small push to the right
        {{-1, 5, -1, -1}, 0, 0.6f, 1},           // near left ray
        {{-1, -1, -1, 5}, 0, -0.6f, 1},          // near right ray
        {{-1, -1, 15, -1}, 0, -0.125f, 0.5f},    // ahead, leaning nowhere: to the left
        {{-1, -1, 15, -1}, 0.3f, 0.125f, 0.5f},  // ahead, leaning right: further right
        {{-1, -1, 3, -1}, 0, -0.225f, 0.1f},     // close ahead: the throttle scale bottoms out
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.hits[0] << " " << row.hits[1] << " " << row.hits[2] << " "
                                          << row.hits[3] << " leaning " << row.leaning);
        car.handler->Inputs = {};
        car.handler->Inputs.InputHorizontal = row.leaning;
        auto& hits = car.probe().RaycastHitDistance();
        hits.assign(row.hits.begin(), row.hits.end());
        steerTowards(car, 0);
        EXPECT_NEAR(car.handler->Inputs.RaycastHorizontalAdjustment, row.horizontalAdjustment, 1e-4f);
        EXPECT_NEAR(car.handler->Inputs.RaycastSpeedAdjustment, row.speedAdjustment, 1e-4f);
    }
}

TEST_F(Driving, BacksOutAfterTwoSecondsObstructedAndEndsWithTheTimerAtMinusEight) {
    AICarInputs& in = car.handler->Inputs;
    auto& hits = car.probe().RaycastHitDistance();
    hits = {-1, -1, 5, -1};  // something 5 m ahead
    int ticks = 0;
    auto tick = [&] {
        frames(1);  // dt of the next call: 0.02 s
        steerTowards(car, 10);
        ++ticks;
    };
    while (!in.WantToReverse && ticks < 200) tick();
    EXPECT_NEAR(ticks * 0.02f, 2.0f, 0.021f);
    EXPECT_EQ(in.WantToReverseTimer, 5);
    for (int i = 0; i < 50; ++i) tick();  // still obstructed: the timer stays up
    EXPECT_EQ(in.WantToReverseTimer, 5);
    EXPECT_FLOAT_EQ(in.InputAcceleration, -0.2f);
    EXPECT_NEAR(in.InputHorizontal, -0.5f, 1e-3f) << "reversing mirrors the steering";

    hits = {-1, -1, -1, -1};
    ticks = 0;
    while (in.WantToReverse && ticks < 1000) tick();
    EXPECT_NEAR(ticks * 0.02f, 5.0f, 0.021f) << "backs up 5 s more once clear";
    EXPECT_EQ(in.WantToReverseTimer, -8);
    EXPECT_GT(in.InputAcceleration, 0);
}

TEST_F(Driving, UnobstructedTheReverseTimerCreepsBackToZero) {
    AICarInputs& in = car.handler->Inputs;
    in.WantToReverseTimer = -8;
    in.Speed = 20;  // moving: not stuck
    for (int i = 0; i < 100; ++i) {
        frames(1);
        steerTowards(car, 0);
        in.Speed = 20;
    }
    EXPECT_NEAR(in.WantToReverseTimer, -6, 1e-3f);
    EXPECT_FALSE(in.WantToReverse);
}

}  // namespace
}  // namespace traffic::testing
