// A step looks only at the bodies that need it: parked and sleeping ones drop out, and whatever moves
// them again (the game, a layer change, another body hitting them) brings them back.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/physics_scene.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

using Stepping = testing::PhysicsScene;

TEST_F(Stepping, ParkedAndSleepingBodiesCostTheStepNothing) {
    addGround();
    // Parked traffic: kinematic, out of Bullet's world, moved once underground.
    std::vector<PhysicsBody*> parked;
    for (int i = 0; i < 50; ++i) {
        PhysicsBody& car = addBox("car", {float(i) * 3, 0.5f, 10}, Vec3(1), true);
        car.setDetectCollisions(false);
        parked.push_back(&car);
    }
    PhysicsBody& prop = addBox("prop", {0, 0.5f, -10});
    step();
    for (PhysicsBody* car : parked) car->transform().setPosition({0, -50, 0});
    step(3);
    EXPECT_EQ(world().steppingBodyCount(), 1u);  // only the prop, still settling
    step(200);
    ASSERT_TRUE(prop.isSleeping());
    EXPECT_EQ(world().steppingBodyCount(), 0u);
    EXPECT_EQ(world().bodyCount(), 51u);

    // Moved again, a parked car is followed at once and reports the speed it is moved at.
    PhysicsBody& car = *parked.front();
    car.setDetectCollisions(true);
    for (int i = 1; i <= 3; ++i) {
        car.transform().setPosition({float(i) * 0.2f, 0.5f, 20});
        step();
    }
    EXPECT_NEAR(car.velocity().x, 10, 0.01f);  // 0.2 m per 0.02 s step
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0.6f, 5, 20}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.body.get(), &car);
    step(5);
    EXPECT_EQ(car.velocity(), Vec3(0));
    EXPECT_EQ(world().steppingBodyCount(), 0u);
}

TEST_F(Stepping, ASleepingBodyHitByAnotherIsWokenAndFollowed) {
    addGround();
    PhysicsBody& lower = addBox("lower", {0, 0.5f, 0});
    step(200);
    ASSERT_TRUE(lower.isSleeping());
    ASSERT_EQ(world().steppingBodyCount(), 0u);
    // Bullet wakes the lower box itself when this one lands on its edge; its moves reach its object.
    PhysicsBody& upper = addBox("upper", {0.6f, 3, 0});
    upper.setVelocity({0, -10, 0});
    step(60);
    EXPECT_GT(glm::distance(lower.transform().position(), Vec3(0, 0.5f, 0)), 0.05f);
    const BodyPose& pose = lower.currentPose();
    testing::expectNear(pose.position, lower.transform().position(), 1e-5f);
}

TEST_F(Stepping, ALayerChangeOfASettledBodyIsFiled) {
    world().setLayersCollide(3, 5, false);
    PhysicsBody& platform = addBox("platform", {0, -0.5f, 0}, Vec3(10, 1, 10), true);
    PhysicsBody& box = addBox("box", {0, 0.5f, 0});
    box.object().setLayer(5);
    step(100);
    ASSERT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    // The platform stands still; a new layer that the box's does not touch lets the box through.
    platform.object().setLayer(3);
    step(30);
    EXPECT_LT(box.transform().position().y, 0);
}

TEST_F(Stepping, StaticCollidersFollowMovesFromAboveThem) {
    SceneObject& top = scene.createObject("top");
    SceneObject& middle = scene.createObject("middle", &top.transform());
    SceneObject& wall = scene.createObject("wall", &middle.transform());
    wall.add<BoxCollider>(Vec3(1));
    step();
    auto hitAt = [&](float x) {
        RayHit hit;
        return world().rayCast({x, 5, 0}, {0, -1, 0}, 10, hit) && hit.collider.get() == wall.get<Collider>();
    };
    ASSERT_TRUE(hitAt(0));
    // The middle moves and then the top, with nothing reading the poses in between.
    middle.transform().setLocalPosition({5, 0, 0});
    top.transform().setLocalPosition({10, 0, 0});
    step();
    EXPECT_FALSE(hitAt(0));
    EXPECT_TRUE(hitAt(15));
    top.transform().setLocalPosition({20, 0, 0});
    step();
    EXPECT_FALSE(hitAt(15));
    EXPECT_TRUE(hitAt(25));
}

}  // namespace
}  // namespace engine
