/*
 * Calls a vehicle handler's update methods by hand and checks what arrives at the wheels, the body
 * and the visible wheels. UpdateVehicle turns speed and throttle into brake, handbrake and
 * WantedRPM, which UpdateFrontWheels and UpdateRearWheels then turn into torques. Front comes
 * before rear, because the rear wheels reduce WantedRPM while taking it. Other tests run real
 * frames or only the physics-step hooks, to see the forces act and to see when the handler is
 * driven. The expected figures assume a step of 0.02 s.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/interpolation.h"
#include "tests/traffic/handler_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

// Vehicles on the off-road ground, clear of the road and of each other.
class Wheels : public HandlerWorld {
  protected:
    Wheels() : car(spawn({150, -0.1f, 150}, 0)) { frames(1); }

    // Off the rails on its wheels, as a hit leaves it, but ticked by no one.
    void makePhysical(Vehicle& v) {
        // Switched through the handler and not on the wheels directly, because the handler
        // remembers the last state it set and ignores a request that matches it.
        v.handler->SetWheelCollidersActive(true);
        v.body->setKinematic(false);
        v.body->setUseGravity(true);
    }

    Vehicle car;
};

TEST_F(Wheels, HandbrakeOnlyAboveThirtyWithFullReverseThrottle) {
    struct Row {
        float speed;  // mph before the update, which eases it 1 mph towards the resting body
        float acceleration;
        bool handbrake;
        float brake;
        float slip;  // 0.35 while braking against the motion
    };
    // Speed moves first and is judged afterwards: 35 becomes 34, above 30, while 31 becomes 30. A
    // throttle of -0.99 still brakes but is not full reverse. In the last row 0.5 eases to 0, so
    // there is no motion left to brake against and the slip stays 1.
    const std::array<Row, 6> rows{{
        {35, -1, true, 1, 0.35f},
        {31, -1, false, 1, 0.35f},  // 30 after the update: not above 30
        {35, -0.99f, false, 1, 0.35f},
        {35, 1, false, 0, 1},
        {-5, 1, false, 1, 0.35f},  // rolling back with forward throttle brakes too
        {0.5f, -1, false, 0, 1},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "speed " << row.speed << " throttle " << row.acceleration);
        // The handler keeps its inputs and slip between updates, so both are reset or the previous
        // row would leak into this one.
        car.handler->Inputs = {};
        car.handler->Config.Slip = 1;
        car.handler->Inputs.Speed = row.speed;
        car.handler->Inputs.InputAcceleration = row.acceleration;
        car.handler->UpdateVehicle();
        EXPECT_EQ(car.handler->Inputs.IsHandbrakeActive, row.handbrake);
        EXPECT_EQ(car.handler->Inputs.InputBrake, row.brake);
        EXPECT_FLOAT_EQ(car.handler->Config.Slip, row.slip);
    }
}

TEST_F(Wheels, WithTheHandbrakeOnTheFrontDoesNotBrakeAndTheRearSlipHolds) {
    AICarInputs& in = car.handler->Inputs;
    in.Speed = 40;
    in.InputAcceleration = -1;
    car.handler->UpdateVehicle();
    ASSERT_TRUE(in.IsHandbrakeActive);
    car.handler->UpdateFrontWheels();
    car.handler->UpdateRearWheels();
    // InputBrake is 1 here, yet the front gets no brake torque: with the handbrake on, only the
    // rear wheels brake, at the full 5500.
    EXPECT_EQ(car.wheels[0]->brakeTorque, 0);
    EXPECT_EQ(car.wheels[1]->brakeTorque, 0);
    EXPECT_EQ(car.wheels[2]->brakeTorque, 5500);
    EXPECT_EQ(car.wheels[3]->brakeTorque, 5500);
    EXPECT_FLOAT_EQ(car.handler->Config.Slip, 0.35f) << "the lerp towards 3 by -0.9 is clamped to nothing";
    // Stiffness is the inverse of the slip, so a slip of 0.35 gives about 2.86, both forward at
    // the rear and sideways at the front.
    EXPECT_FLOAT_EQ(car.wheels[2]->forwardStiffness, 1 / 0.35f);
    EXPECT_FLOAT_EQ(car.wheels[0]->sidewaysStiffness, 1 / 0.35f);
}

TEST_F(Wheels, EachRearWheelCutsTheDriveDemandByTheBrakeAfterTakingIt) {
    struct Row {
        float brake;
        float rear0, rear1, left;
    };
    // With a brake of 0.5 the first rear wheel takes 1000 and cuts the demand to 500; the second
    // takes 500 and leaves 250. With a full brake the first still takes 1000, and the second finds
    // nothing.
    const std::array<Row, 3> rows{{{0, 1000, 1000, 1000}, {0.5f, 1000, 500, 250}, {1, 1000, 0, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.brake);
        car.handler->Inputs = {};
        car.handler->Inputs.WantedRPM = 1000;
        car.handler->Inputs.InputBrake = row.brake;
        // Swapping these two calls would hand the front wheels half of what the rear left, 125
        // instead of 500 at a brake of 0.5.
        car.handler->UpdateFrontWheels();
        car.handler->UpdateRearWheels();
        EXPECT_EQ(car.wheels[0]->motorTorque, 500) << "the front wheels see the demand first, at half";
        EXPECT_EQ(car.wheels[1]->motorTorque, 500);
        EXPECT_EQ(car.wheels[2]->motorTorque, row.rear0);
        EXPECT_EQ(car.wheels[3]->motorTorque, row.rear1);
        EXPECT_EQ(car.handler->Inputs.WantedRPM, row.left);
        EXPECT_EQ(car.wheels[2]->brakeTorque, row.brake * 5500);
    }
}

TEST_F(Wheels, DriveDemandEasesTowardsTheThrottleAndDropsOnAChangeOfDirection) {
    AICarInputs& in = car.handler->Inputs;
    in.InputAcceleration = 1;
    car.handler->UpdateVehicle();
    // Each update covers a tenth of the way to throttle times 5500: first 550, then a tenth of the
    // remaining 4950, which is 495.
    EXPECT_FLOAT_EQ(in.WantedRPM, 550);
    car.handler->UpdateVehicle();
    EXPECT_FLOAT_EQ(in.WantedRPM, 550 + 495);
    EXPECT_FLOAT_EQ(in.RPMPercent, 1045.0f / 5500);
    // The target is now -1100, opposite in sign to the demand of 1045. The first update only drops
    // the demand to 0, and the second takes a tenth of the way, -110.
    in.InputAcceleration = -0.2f;
    car.handler->UpdateVehicle();
    EXPECT_EQ(in.WantedRPM, 0);
    car.handler->UpdateVehicle();
    EXPECT_FLOAT_EQ(in.WantedRPM, -110);
}

TEST_F(Wheels, SteeringFactorIsNineTenthsAtEverySpeedUpToTheTop) {
    for (float percent : {0.0f, 0.5f, 0.7f, 1.0f}) {
        SCOPED_TRACE(percent);
        // Each speed starts from straight wheels; otherwise the angle reached in the previous
        // round would satisfy the check by itself.
        car.wheels[0]->steerAngle = 0;
        car.handler->Inputs.SpeedPercent = percent;
        car.handler->Inputs.InputHorizontal = 1;
        for (int i = 0; i < 30; ++i) car.handler->UpdateFrontWheels();  // 1 degree a call at 0.02 s
        // Full lock is 20 degrees, and nine tenths of it is 18, reached after 18 of the 30 calls.
        EXPECT_FLOAT_EQ(car.wheels[0]->steerAngle, 18);
    }
    car.handler->Inputs.InputHorizontal = -0.5f;
    car.handler->UpdateFrontWheels();
    EXPECT_FLOAT_EQ(car.wheels[1]->steerAngle, 17) << "moves towards -9 by at most 1 degree";
}

TEST_F(Wheels, TheVisibleFrontWheelsTurnWithTheSteering) {
    car.handler->Inputs.InputHorizontal = 0.5f;
    // Half of the 20 degree lock is 10. After 400 steps of a tenth the remaining difference is far
    // below the tolerance.
    for (int i = 0; i < 400; ++i) car.handler->UpdateVehicle();  // eases by a tenth a call
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A yaw just under zero may be reported as almost 360; deltaAngle brings it back close to
        // 0, so the rear wheels can be compared with 0.
        const float yaw = engine::deltaAngle(0, car.wheelVisuals[i]->localEulerDegrees().y);
        EXPECT_NEAR(yaw, i < 2 ? 10 : 0, 1e-2f);
    }
}

TEST_F(Wheels, SpeedFollowsTheBodyInMilesPerHourAndSpinsTheWheels) {
    makePhysical(car);
    car.body->setVelocity({0, 0, 10});
    // 10 m/s is about 22.4 mph. Starting at 22 puts that within the 1 mph a single update may
    // change, so the speed can reach the body's own.
    car.handler->Inputs.Speed = 22;
    frames(1);
    // Set again because the frame in between may have changed the velocity.
    car.body->setVelocity({0, 0, 10});
    const engine::Quat before = car.wheelVisuals[2]->localRotation();
    car.handler->UpdateVehicle();
    const float expected =
        std::min(22 + 1.0f, glm::dot(car.body->velocity(), car.object->transform().forward()) * 2.23694f);
    EXPECT_NEAR(car.handler->Inputs.Speed, expected, 1e-3f);
    const float spun = glm::degrees(glm::angle(glm::inverse(before) * car.wheelVisuals[2]->localRotation()));
    // At about 22.4 mph, 70 degrees a second per mph turn the wheel some 31 degrees in 0.02 s.
    // That is well below half a turn, so the angle between the two rotations is unambiguous.
    EXPECT_NEAR(spun, car.handler->Inputs.Speed * 70 * 0.02f, 0.05f);
}

TEST_F(Wheels, DragRelaxesBackToTheBaseDrag) {
    car.handler->Config.Drag = 3;
    car.handler->UpdateVehicle();
    // The body gets its drag from the value before relaxation, 0.05 times 3. Only then does the
    // setting ease towards 1, by 2 times 0.02, to 2.96.
    EXPECT_FLOAT_EQ(car.body->drag(), 0.05f * 3);
    EXPECT_FLOAT_EQ(car.handler->Config.Drag, 3 - 2 * 0.02f);
}

TEST_F(Wheels, AFrozenZRotationKeepsTheCarLevelAcross) {
    car.object->transform().setLocalEulerDegrees({5, 30, 12});
    car.body->setFreeze(engine::kFreezeRotationZ | engine::kFreezeRotationX);
    car.handler->UpdateVehicle();
    EXPECT_NEAR(car.object->transform().localEulerDegrees().z, 12, 1e-3f) << "only the Z freeze alone counts";
    car.body->setFreeze(engine::kFreezeRotationZ);
    car.handler->UpdateVehicle();
    const Vec3 euler = car.object->transform().localEulerDegrees();
    // Levelling may touch only the roll: pitch and heading must come through unchanged.
    EXPECT_NEAR(euler.x, 5, 1e-3f);
    EXPECT_NEAR(euler.y, 30, 1e-3f);
    EXPECT_NEAR(engine::deltaAngle(0, euler.z), 0, 1e-3f);
}

TEST_F(Wheels, AntiRollPushesTheLowSideUp) {
    // Two identical rolled cars; only one gets the anti-roll force: the difference is that force.
    Vehicle other = spawn({170, -0.1f, 150}, 0);
    for (Vehicle* v : {&car, &other}) makePhysical(*v);
    frames(100);           // settle on the springs
    const float roll = 4;  // degrees about the forward axis
    for (Vehicle* v : {&car, &other}) {
        const Vec3 p = v->object->transform().position();
        v->object->transform().setRotation(engine::angleAxis(-roll, engine::kForward));
        v->object->transform().setPosition(p);
        // Both cars start the comparison at rest, so a difference in roll rate cannot come from
        // motion left over from settling.
        v->body->setVelocity(Vec3(0));
        v->body->setAngularVelocity(Vec3(0));
    }
    frames(1);
    // Front left height minus front right height, read before the force is applied because the
    // next frame already changes it.
    const float leftLow = car.wheels[0]->transform().position().y - car.wheels[1]->transform().position().y;
    car.handler->CalculateAntiRoll();
    frames(1);
    // Gravity and springs act on both cars alike, so subtracting the second car's rate leaves the
    // effect of the anti-roll force.
    const float rollRate = car.body->angularVelocity().z - other.body->angularVelocity().z;
    ASSERT_NE(leftLow, 0);
    // The lower side is the more compressed: the force lifts it, turning the car back towards level.
    EXPECT_NE(rollRate, 0);
    // If the left wheel is lower, leftLow is negative and the roll rate has to be negative too; if
    // it is higher, both are positive.
    EXPECT_EQ(rollRate < 0, leftLow < 0)
        << "left minus right height " << leftLow << ", roll rate " << rollRate;
}

TEST_F(Wheels, OffTheRoadTheWheelsAreDrivenEveryPhysicsStepOnlyWhenRejoining) {
    struct Row {
        ActionWhenHit action;
        bool driven;
    };
    const std::array<Row, 2> rows{
        {{ActionWhenHit::StopBecomePhysical, false}, {ActionWhenHit::SmartAIDynamicallyRejoin, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.action));
        manager->TrafficActionWhenHit = row.action;
        // The action's value shifts the spawn place by 20 m per step, so the vehicles of the two
        // rows do not stand in each other.
        Vehicle v = spawn({150 + 20.0f * static_cast<float>(row.action), -0.1f, 120}, 0);
        frames(10);
        v.handler->DebugBringOffRoad();
        // Set after the vehicle has left the road, so that nothing in that change can overwrite
        // the demands.
        v.handler->Inputs.WantedRPM = 800;  // the demands a tick left
        v.handler->Inputs.InputBrake = 0;
        // Cleared so that a torque found below can only have been set by the hooks.
        v.wheels[2]->motorTorque = 0;
        scene.runPhysicsHooks();  // the physics-step hooks alone: the stand-in's hook reaches the handler
        // With no brake the rear wheel takes the whole 800, and the front wheels take half, 400.
        EXPECT_EQ(v.wheels[2]->motorTorque, row.driven ? 800 : 0);
        EXPECT_EQ(v.wheels[0]->motorTorque, row.driven ? 400 : 0);
    }
}

TEST_F(Wheels, AWreckOffTheRoadKeepsItsRearBrakeOnAndItsFrontBrakeOff) {
    manager->TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin;
    frames(10);
    car.handler->DebugBringOffRoad();
    // A demand is left over on purpose: the wreck must end with no motor torque in spite of it.
    car.handler->Inputs.WantedRPM = 2000;
    // A health below zero is what the status update turns into IsDestroyed.
    car.handler->VehicleHealth = -0.5f;
    car.handler->UpdateVehicleStatus();
    ASSERT_TRUE(car.handler->IsDestroyed);
    frames(5);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(car.wheels[i]->motorTorque, 0);
        EXPECT_EQ(car.wheels[i]->brakeTorque, i < 2 ? 0 : 5500);
    }
}

TEST_F(Wheels, DisablingTheWheelCollidersOnlyActsOnAChange) {
    ASSERT_FALSE(car.wheels[0]->enabled());
    car.wheels[0]->setEnabled(true);  // someone else turned one on
    // The handler's own record already says off, so this call returns without touching the wheels,
    // and the one switched on from outside stays on. The next request differs from the record and
    // reaches all four.
    car.handler->SetWheelCollidersActive(false);
    EXPECT_TRUE(car.wheels[0]->enabled()) << "already off as far as the handler knows";
    car.handler->SetWheelCollidersActive(true);
    for (auto* w : car.wheels) EXPECT_TRUE(w->enabled());
}

}  // namespace
}  // namespace traffic::testing
