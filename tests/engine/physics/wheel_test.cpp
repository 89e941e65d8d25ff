#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/physics/vehicle_wheel.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine {
namespace {

// A 1500 kg car body (2 x 1 x 4 m) on four wheels, front ones first, on a wide flat ground.
class Wheels : public testing::PhysicsScene {
  protected:
    Wheels() {
        SceneObject& ground = scene.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>(Vec3(2000, 1, 2000));
        SceneObject& o = scene.createObject("car");
        o.transform().setPosition({0, 1, 0});
        o.add<BoxCollider>(Vec3(2, 1, 4));
        car = &o.add<PhysicsBody>();
        car->setMass(1500);
        const std::array<Vec3, 4> mounts{
            {{-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}}};
        for (std::size_t i = 0; i < 4; ++i) {
            SceneObject& w = scene.createObject("wheel" + std::to_string(i), &o.transform());
            w.transform().setLocalPosition(mounts[i]);
            wheels[i] = &w.add<VehicleWheel>();
            wheels[i]->radius = 0.35f;
        }
        step(100);  // settle on the springs
    }

    float forwardSpeed() const { return glm::dot(car->velocity(), car->transform().forward()); }
    void drive(float torque) {
        for (std::size_t i = 2; i < 4; ++i) wheels[i]->motorTorque = torque;
    }

    PhysicsBody* car = nullptr;
    std::array<VehicleWheel*, 4> wheels{};
};

TEST_F(Wheels, StandsOnItsSuspensionWithGroundHitsInEachWheelsFrame) {
    EXPECT_EQ(car->wheels().size(), 4u);
    EXPECT_NEAR(glm::length(car->velocity()), 0, 0.01f);
    const float compression = 1500 * 9.81f / 4 / 35000;
    for (VehicleWheel* wheel : wheels) {
        WheelGroundHit hit;
        ASSERT_TRUE(wheel->groundHit(hit));
        EXPECT_NEAR(hit.point.y, 0, 1e-3f);
        EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 50);
        // The travel the anti-roll bar reads: 0 fully compressed, 1 fully extended.
        const float y = wheel->transform().toLocalPoint(hit.point).y;
        EXPECT_NEAR((-y - wheel->radius) / wheel->suspensionDistance, 1 - compression / 0.3f, 0.02f);
    }
}

TEST_F(Wheels, ARolledBodysTravelsShowWhichSideIsDown) {
    // The anti-roll bar pushes by the difference of an axle's travels; each wheel reads its own.
    car->setKinematic(true);
    const float roll = 4;  // degrees about the car's forward axis
    car->transform().setPositionAndRotation({0, 0.75f, 0}, glm::angleAxis(glm::radians(roll), kForward));
    step();
    std::array<float, 4> travel{};
    for (std::size_t i = 0; i < 4; ++i) {
        const VehicleWheel& wheel = *wheels[i];
        WheelGroundHit hit;
        ASSERT_TRUE(wheel.groundHit(hit));
        travel[i] = (-wheel.transform().toLocalPoint(hit.point).y - wheel.radius) / wheel.suspensionDistance;
        // Oracle: the suspension ray runs along the tilted wheel's down axis to the flat ground.
        const float along = wheel.transform().position().y / std::cos(glm::radians(roll));
        EXPECT_NEAR(travel[i], (along - wheel.radius) / wheel.suspensionDistance, 1e-3f) << "wheel " << i;
    }
    const bool leftIsLower = wheels[0]->transform().position().y < wheels[1]->transform().position().y;
    EXPECT_EQ(travel[0] < travel[1], leftIsLower);  // the lower side is the more compressed
    EXPECT_EQ(travel[2] < travel[3], leftIsLower);
    EXPECT_GT(std::abs(travel[0] - travel[1]), 0.3f);
}

TEST_F(Wheels, MotorTorqueDrivesBrakeTorqueStops) {
    drive(1000);
    step(150);
    const float speed = forwardSpeed();
    EXPECT_NEAR(speed, 3 * 2 * 1000 / 0.35f / 1500, 1.5f);  // about 3.8 m/s2 for 3 s
    EXPECT_NEAR(car->velocity().x, 0, 0.05f);
    drive(0);
    for (VehicleWheel* wheel : wheels) wheel->brakeTorque = 3000;
    step(100);
    EXPECT_NEAR(forwardSpeed(), 0, 0.05f);
    const float stoppedAt = car->transform().position().z;
    step(50);
    EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.01f);  // brakes hold; no creeping back
    EXPECT_GT(wheels[0]->rpm(), -1);
}

TEST_F(Wheels, SteeringTurnsTheCarToThatSide) {
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        car->transform().setPositionAndRotation({0, 0.75f, 0}, identityRotation());
        car->setVelocity({0, 0, 10});
        car->setAngularVelocity({0, 0, 0});
        wheels[0]->steerAngle = wheels[1]->steerAngle = steer;
        drive(300);
        step(100);
        const Vec3 heading = car->transform().forward();
        EXPECT_GT(heading.x * steer, 0.3f * std::abs(steer) / 20);  // turned well towards that side
        EXPECT_GT(car->transform().position().x * steer, 0);
        EXPECT_GT(car->transform().up().y, 0.95f);  // still on its wheels
    }
}

TEST_F(Wheels, FrictionStiffnessSetsTheGrip) {
    // Far more torque than the tyres can hold: the grip decides how fast the car gets going.
    auto speedAfterLaunch = [&](float stiffness) {
        car->transform().setPositionAndRotation({0, 0.75f, 0}, identityRotation());
        car->setVelocity({0, 0, 0});
        for (VehicleWheel* wheel : wheels) wheel->forwardStiffness = stiffness;
        drive(20000);
        step(50);
        return forwardSpeed();
    };
    const float grippy = speedAfterLaunch(1);
    const float slippery = speedAfterLaunch(0.25f);
    EXPECT_NEAR(grippy, 9.81f * 0.5f * 1 * 1, 1);  // rear axle holds half the weight
    EXPECT_NEAR(slippery / grippy, 0.25f, 0.05f);
}

TEST_F(Wheels, DisabledWheelsLetTheBodyDown) {
    for (VehicleWheel* wheel : wheels) wheel->setEnabled(false);
    step(100);
    WheelGroundHit hit;
    EXPECT_FALSE(wheels[0]->groundHit(hit));
    EXPECT_NEAR(car->transform().position().y, 0.5f, 0.05f);  // resting on its box
    for (VehicleWheel* wheel : wheels) wheel->setEnabled(true);
    step(100);
    EXPECT_TRUE(wheels[0]->groundHit(hit));
    EXPECT_GT(car->transform().position().y, 0.7f);
}

TEST_F(Wheels, AParkedCarSleepsAndMotorTorqueWakesIt) {
    step(300);
    EXPECT_TRUE(car->isSleeping());
    const float y = car->transform().position().y;
    step(10);
    EXPECT_EQ(car->transform().position().y, y);
    drive(1000);
    step(25);
    EXPECT_FALSE(car->isSleeping());
    EXPECT_GT(forwardSpeed(), 1);
}

TEST_F(Wheels, AKinematicBodysWheelsPushNothingButSeeTheGround) {
    car->setKinematic(true);
    drive(5000);
    const Vec3 at = car->transform().position();
    step(20);
    EXPECT_EQ(car->transform().position(), at);
    WheelGroundHit hit;
    EXPECT_TRUE(wheels[0]->groundHit(hit));
    car->transform().setPosition(at + Vec3(0, 5, 0));  // lifted off the road, as by the lane traffic
    step();
    EXPECT_FALSE(wheels[0]->groundHit(hit));
    car->transform().setPosition(at + Vec3(30, 0, 0));
    step();
    ASSERT_TRUE(wheels[0]->groundHit(hit));
    EXPECT_NEAR(hit.point.x, wheels[0]->transform().position().x, 1e-3f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Uneven ground: a mesh with a ridge and a step, a box lying on it and a crate body, so the rays of one
// car land on different things, some on an edge or where two surfaces meet.
void buildUnevenGround(Scene& scene) {
    std::vector<Vec3> points;
    std::vector<std::uint32_t> triangles;
    for (int z = 0; z <= 8; ++z) {
        for (int x = 0; x <= 8; ++x)
            points.push_back({x - 4.0f, (x % 3 == 1 ? 0.25f : 0.0f) + (z > 4 ? 0.1f : 0), z - 4.0f});
    }
    for (std::uint32_t z = 0; z < 8; ++z) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            const std::uint32_t a = z * 9 + x, b = a + 1, c = a + 9, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    }
    scene.createObject("mesh").add<MeshCollider>(std::move(points), std::move(triangles));
    SceneObject& slab = scene.createObject("slab");
    slab.transform().setPosition({0.8f, 0.05f, 1.4f});
    slab.add<BoxCollider>(Vec3(0.5f, 0.1f, 0.5f));
    SceneObject& crate = scene.createObject("crate");
    crate.transform().setPosition({-0.8f, 0.3f, -1.4f});
    crate.add<BoxCollider>(Vec3(0.4f, 0.4f, 0.4f));
    crate.add<PhysicsBody>().setKinematic(true);
}

// Kinematic and without collisions, so the car bodies stay out of each other's rays.
PhysicsBody& addWheeledBody(Scene& scene, const Vec3& at, const std::vector<Vec3>& mounts,
                            std::vector<VehicleWheel*>& wheels) {
    SceneObject& o = scene.createObject("car");
    o.transform().setPositionAndRotation(at, glm::angleAxis(glm::radians(7.0f), kUp));
    auto& body = o.add<PhysicsBody>();
    body.setKinematic(true);
    body.setDetectCollisions(false);
    for (const Vec3& mount : mounts) {
        SceneObject& w = scene.createObject("wheel", &o.transform());
        w.transform().setLocalPosition(mount);
        wheels.push_back(&w.add<VehicleWheel>());
        wheels.back()->radius = 0.35f;
    }
    return body;
}

TEST(WheelRays, ABodysWheelsTogetherFindWhatEachWouldAlone) {
    const std::vector<Vec3> mounts{
        {-0.8f, 0.4f, 1.4f}, {0.8f, 0.4f, 1.4f}, {-0.8f, 0.4f, -1.4f}, {0.8f, 0.4f, -1.4f}};
    for (const Vec3 at :
         {Vec3(0, 0.3f, 0), Vec3(0.37f, 0.3f, 0.5f), Vec3(-1.2f, 0.25f, 0.95f), Vec3(1, 0.3f, -2)}) {
        SCOPED_TRACE(at.x);
        Scene together, alone;
        buildUnevenGround(together);
        buildUnevenGround(alone);
        std::vector<VehicleWheel*> four, singles;
        addWheeledBody(together, at, mounts, four);
        for (const Vec3& mount : mounts) addWheeledBody(alone, at, {mount}, singles);
        together.runFrame(0.02);
        alone.runFrame(0.02);
        ASSERT_EQ(four.size(), singles.size());
        int grounded = 0;
        for (std::size_t i = 0; i < four.size(); ++i) {
            WheelGroundHit a, b;
            ASSERT_EQ(four[i]->groundHit(a), singles[i]->groundHit(b));
            if (!four[i]->isGrounded()) continue;
            ++grounded;
            EXPECT_EQ(a.point, b.point);
            EXPECT_EQ(a.normal, b.normal);
            ASSERT_TRUE(a.collider && b.collider);
            EXPECT_EQ(a.collider->object().name(), b.collider->object().name());
        }
        EXPECT_GT(grounded, 0);
    }
}

}  // namespace
}  // namespace engine
