/*
 * Steps a small physics world and checks bodies, colliders and ray casts against simple mechanics.
 * Tests place boxes in the fixture's scene, set velocities, forces or transforms, call step() and
 * then read the result from the body, its transform or a cast. A step lasts 0.02 s, which the
 * expected numbers build on. Control runs both ways: a dynamic body moves its transform, while a
 * kinematic body takes its motion from the transform. Tests that provoke errors capture the log
 * and mute its echo meanwhile.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_scene.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

using Body = testing::PhysicsScene;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(Body, FallsUnderGravityAndComesToRestOnTheGround) {
    addGround();
    PhysicsBody& box = addBox("box", {0, 5, 0});
    step(25);  // 0.5 s of free fall
    // The formula gives a drop of about 1.23 m, to y = 3.77; the tolerance leaves room for motion
    // added up in steps.
    EXPECT_NEAR(box.transform().position().y, 5 - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(box.velocity().y, -9.81f * 0.5f, 0.25f);
    step(150);
    // A 1 m cube rests with its centre half a metre above the ground at y = 0.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(box.velocity()), 0.05f);
}

TEST_F(Body, FrozenAxesHoldWhileTheOthersMove) {
    struct Row {
        std::uint8_t freeze;
        std::array<bool, 3> positionHeld, rotationHeld;
    };
    // The flags are bits and combine with |, so a row can hold one position axis and a different
    // rotation axis.
    const std::array<Row, 4> rows{{
        {kFreezePositionX, {true, false, false}, {false, false, false}},
        {kFreezePositionY | kFreezeRotationZ, {false, true, false}, {false, false, true}},
        {kFreezeRotation, {false, false, false}, {true, true, true}},
        {kFreezeAll, {true, true, true}, {true, true, true}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.freeze));
        PhysicsBody& box = addBox("box", {0, 10, 0});
        // Without this, gravity would add to the vertical motion, which here should come from the
        // velocity alone.
        box.setUseGravity(false);
        box.setFreeze(row.freeze);
        // Ten steps are 0.2 s, so a free axis covers 0.6, 0.8 or 1.0 m, above the 0.5 m asked for
        // below.
        box.setVelocity({3, 4, 5});
        box.setAngularVelocity({1, 2, 3});
        const Vec3 start = box.transform().position();
        step(10);
        const Vec3 moved = box.transform().position() - start;
        const Vec3 spin = box.angularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            if (row.positionHeld[axis]) {
                EXPECT_NEAR(moved[axis], 0, 1e-4f) << "axis " << axis;
            } else {
                EXPECT_GT(std::abs(moved[axis]), 0.5f) << "axis " << axis;
            }
            // Only held axes are checked; how a free axis spins is left open.
            if (row.rotationHeld[axis]) {
                EXPECT_NEAR(spin[axis], 0, 1e-4f) << "axis " << axis;
            }
        }
        // Checks the pose as well, because a spin of zero at the end would not show that the box
        // never turned.
        if (row.freeze == kFreezeAll) {
            EXPECT_NEAR(glm::dot(box.transform().rotation(), identityRotation()), 1, 1e-5f);
        }
        // Clears the spot, since the next row puts its box in the same place.
        scene.destroyNow(box.object());
    }
}

TEST_F(Body, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    addGround();
    PhysicsBody& pusher = addBox("pusher", {-3, 0.5f, 0}, Vec3(1), true);
    PhysicsBody& crate = addBox("crate", {0, 0.5f, 0});
    step(10);
    for (int i = 0; i < 60; ++i) {
        // 0.1 m per 0.02 s step is 5 m/s; sixty steps carry the pusher 6 m, from x = -3 to x = 3.
        pusher.transform().translate({0.1f, 0, 0}, Space::World);  // 5 m/s, set directly like lane traffic
        step();
    }
    EXPECT_NEAR(pusher.velocity().x, 5, 0.01f);
    EXPECT_NEAR(pusher.transform().position().x, 3, 1e-4f);  // nothing moves it but its transform
    // The pusher's front face ends at 3.5 and the crate started at 0, so only a push can have
    // brought it this far.
    EXPECT_GT(crate.transform().position().x, 3.4f);         // pushed ahead of it
    RayHit hit;
    // Cast from the side along -Z at x = 3, to show that the shape in the physics has moved along
    // with the transform.
    ASSERT_TRUE(world().rayCast({3, 0.5f, 5}, {0, 0, -1}, 10, hit));
    EXPECT_EQ(hit.body.get(), &pusher);
}

// A kinematic body left standing rests inside the physics (parked traffic costs nothing a step), yet
// whatever rests on it stays up, casts find it, and moved again it pushes as before.
TEST_F(Body, AKinematicBodyLeftStandingStillStillHoldsPushesAndIsFound) {
    addGround();
    // Its top is at y = 1, so the load's centre sits at 1.5. At z = -6 the pair stays clear of the
    // pusher's lane.
    PhysicsBody& platform = addBox("platform", {0, 0.5f, -6}, Vec3(4, 1, 4), true);
    PhysicsBody& load = addBox("load", {0, 1.5f, -6});
    PhysicsBody& pusher = addBox("pusher", {-3, 0.5f, 0}, Vec3(1), true);
    PhysicsBody& crate = addBox("crate", {0, 0.5f, 0});
    step(250);                          // five seconds standing
    EXPECT_FALSE(pusher.isSleeping());  // a kinematic body never reads as asleep
    EXPECT_NEAR(load.transform().position().y, 1.5f, 0.05f);
    RayHit hit;
    ASSERT_TRUE(world().rayCast({-3, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.body.get(), &pusher);

    for (int i = 0; i < 60; ++i) {
        pusher.transform().translate({0.1f, 0, 0}, Space::World);
        step();
    }
    EXPECT_NEAR(pusher.velocity().x, 5, 0.01f);
    EXPECT_GT(crate.transform().position().x, 3.4f);
    ASSERT_TRUE(world().rayCast({3, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.body.get(), &pusher);
    // From y = 5 a reach of 4.4 m ends at y = 0.6: below the pusher's top at 1 but above the
    // ground. A hit would mean its shape was left behind at the old place.
    EXPECT_FALSE(world().rayCast({-3, 5, 0}, {0, -1, 0}, 4.4f, hit));

    platform.transform().setPosition({0, 0.5f, -30});  // driven off from under its load
    step(60);
    // With the platform gone the load has to wake and drop 1 m to the ground, where its centre
    // rests at 0.5.
    EXPECT_LT(load.transform().position().y, 0.6f);
}

TEST_F(Body, AKinematicBodyPlacedFarAwayHasNoVelocity) {
    PhysicsBody& car = addBox("car", {0, 0, 0}, Vec3(1), true);
    step();
    car.transform().setPosition({0, -10000, 0});  // parked out of sight
    step();
    // Read as motion, the jump would be 10000 m in 0.02 s, or 500000 m/s, and would fling away
    // whatever it touched. It has to count as a placement instead.
    EXPECT_EQ(car.velocity(), Vec3(0));
    car.transform().translate({0, 0, 0.3f}, Space::World);
    step();
    // A small shift still counts as motion: 0.3 m in 0.02 s is 15 m/s.
    EXPECT_NEAR(car.velocity().z, 15, 1e-3f);
}

TEST_F(Body, SettingADynamicBodysPositionTeleportsItAndKeepsItsVelocity) {
    PhysicsBody& box = addBox("box", {0, 0, 0});
    box.setUseGravity(false);
    box.setVelocity({1, 0, 0});
    step();
    box.transform().setPosition({50, 0, 0});
    step();
    // One step at 1 m/s adds 0.02 m to the new position, so the velocity went on acting from x =
    // 50.
    EXPECT_NEAR(box.transform().position().x, 50.02f, 1e-3f);
    EXPECT_NEAR(box.velocity().x, 1, 1e-4f);
}

TEST_F(Body, DragGravityAndInterpolationPoses) {
    PhysicsBody& box = addBox("box", {0, 0, 0});
    box.setUseGravity(false);
    box.setDrag(1);
    box.setVelocity({10, 0, 0});
    step(50);
    // Drag divides the speed by 1 + 1 * 0.02 each step, leaving about 3.72 m/s after fifty. A
    // smooth exponential decay would give about 3.68, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(box.velocity().x, 10 / std::pow(1.02f, 50.0f), 0.01f);
    EXPECT_NEAR(box.transform().position().y, 0, 1e-5f);
    const BodyPose previous = box.previousPose(), current = box.currentPose();
    EXPECT_GT(current.position.x, previous.position.x);
    // Halfway between steps means the mean of the last two poses, which is why the body keeps
    // both.
    EXPECT_NEAR(box.interpolatedPose(0.5f).position.x, (previous.position.x + current.position.x) / 2, 1e-4f);
    testing::expectNear(current.position, box.transform().position());
    // A frame of 0.015 s is shorter than a step, so no step runs and the time is carried over:
    // 0.015 / 0.02 = 0.75.
    scene.runFrame(0.015);  // three quarters of the way to the next step
    EXPECT_NEAR(world().stepFraction(), 0.75f, 1e-3f);
}

TEST_F(Body, ForceOffTheCentreOfMassTurnsTheBody) {
    SceneObject& o = scene.createObject("bar");
    // A bar 4 m long whose collider is centred at x = 2, so the body's origin lies at one end and
    // not in the middle.
    o.add<BoxCollider>(Vec3(4, 1, 1), Vec3(2, 0, 0));
    PhysicsBody& bar = o.add<PhysicsBody>();
    bar.setUseGravity(false);
    testing::expectNear(bar.centerOfMass(), {2, 0, 0});  // the collider's centre until set
    bar.addForceAtPosition({0, 0, 10}, {2, 0, 0});       // through the centre: no turn
    step();
    EXPECT_NEAR(glm::length(bar.angularVelocity()), 0, 1e-4f);
    EXPECT_GT(bar.velocity().z, 0);
    bar.setCenterOfMass({0, 0, 0});
    // With the centre of mass moved to the origin, the force has a 4 m lever: (4, 0, 0) x (0, 0,
    // 10) gives a torque of -40 about Y.
    bar.addForceAtPosition({0, 0, 10}, {4, 0, 0});
    step();
    EXPECT_GT(std::abs(bar.angularVelocity().y), 0.01f);
    const float spin = bar.angularVelocity().y;
    bar.addTorque({0, -100, 0});
    step();
    // The earlier spin is already negative about Y, so a further negative torque has to lower the
    // value, not bring it nearer to zero.
    EXPECT_LT(bar.angularVelocity().y, spin);
}

TEST_F(Body, TheMostDemandingAwakeBodySetsTheSolverIterations) {
    PhysicsBody& prop = addBox("prop", {0, 0, 0});
    prop.setPositionIterations(1);
    prop.setVelocityIterations(1);
    PhysicsBody& crate = addBox("crate", {5, 0, 0});
    crate.setPositionIterations(12);
    step();
    // The crate's 12 position iterations plus one velocity iteration make 13. Once it sleeps only
    // the prop counts, with 1 + 1 = 2, so a sleeping body must not keep the cost up for the world.
    EXPECT_EQ(world().solverIterations(), 13);
    crate.sleep();
    step();
    EXPECT_EQ(world().solverIterations(), 2);
}

TEST_F(Body, SleepsWhenToldAndWakesWhenMoved) {
    PhysicsBody& box = addBox("box", {0, 3, 0});
    // Put to sleep in mid-air before the first step: gravity is on, yet the box must hang at y = 3
    // until something wakes it.
    box.sleep();
    step(10);
    EXPECT_TRUE(box.isSleeping());
    EXPECT_NEAR(box.transform().position().y, 3, 1e-5f);
    box.setVelocity({0, 1, 0});
    // Setting a velocity wakes the body at once, without waiting for a step.
    EXPECT_FALSE(box.isSleeping());
    step();
    // Gravity takes only about 0.2 m/s off in one step, so the box still rises.
    EXPECT_GT(box.transform().position().y, 3);
}

TEST_F(Body, AFrozenPropPutBackAndPutToSleepStaysAsleepThere) {
    // A knocked-loose prop is frozen again, placed back at its spawn pose and put to sleep at once.
    addGround();
    PhysicsBody& prop = addBox("prop", {4, 2, 0});
    step(60);
    prop.setUseGravity(false);
    prop.setFreeze(kFreezeAll);
    const Quat spawnRotation = glm::angleAxis(glm::radians(30.0f), kUp);
    prop.transform().setPositionAndRotation({0, 0.5f, 0}, spawnRotation);
    // Called before any step has taken up the new pose, so the pending move must neither wake the
    // prop nor get lost.
    prop.sleep();
    step(10);
    EXPECT_TRUE(prop.isSleeping());
    testing::expectNear(prop.transform().position(), {0, 0.5f, 0}, 1e-5f);
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(prop.transform().rotation(), spawnRotation)), 1, 1e-6f);
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));  // the body is where its object is
    EXPECT_EQ(hit.body.get(), &prop);

    // Shown again, its reset may run before the body is back in the world: it still sleeps.
    prop.object().setActive(false);
    // Called while the object is inactive, so the request has to be kept until the body joins the
    // world again.
    prop.sleep();
    prop.object().setActive(true);
    step(10);
    EXPECT_TRUE(prop.isSleeping());
    testing::expectNear(prop.transform().position(), {0, 0.5f, 0}, 1e-5f);
}

TEST_F(Body, ASleepingBodyFallsWhenWhatItRestsOnGoes) {
    struct Row {
        const char* what;
        bool destroy;  // or hide
        bool groundIsABody;
    };
    for (const Row row :
         {Row{"static ground hidden", false, false}, Row{"static ground destroyed", true, false},
          Row{"a parked truck hidden", false, true}, Row{"a parked truck destroyed", true, true}}) {
        SCOPED_TRACE(row.what);
        // The truck is 1 m high and centred at y = -0.5, so its top lies at 0 like the static
        // ground, and the box starts at rest in all four rows.
        SceneObject& ground =
            row.groundIsABody ? addBox("truck", {0, -0.5f, 0}, Vec3(10, 1, 10), true).object() : addGround();
        PhysicsBody& box = addBox("box", {0, 0.5f, 0});
        step(200);
        if (!row.groundIsABody) {
            ASSERT_TRUE(box.isSleeping());  // on a kinematic body it stays awake
        }
        if (row.destroy) {
            scene.destroyNow(ground);
        } else {
            ground.setActive(false);
        }
        // Thirty steps are 0.6 s, enough for a free fall of about 1.8 m from y = 0.5. A box that
        // stayed asleep would still be at 0.5.
        step(30);
        EXPECT_LT(box.transform().position().y, 0);
        scene.destroyNow(box.object());
        // After destroyNow the ground reference is dead, so only a hidden ground is still there to
        // remove before the next row.
        if (!row.destroy) scene.destroyNow(ground);
    }
}

TEST_F(Body, HiddenOrDestroyedBodiesLeaveTheWorld) {
    PhysicsBody& box = addBox("box", {0, 0, 0});
    box.setUseGravity(false);
    step();
    RayHit hit;
    EXPECT_TRUE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    box.object().setActive(false);
    // Hiding and showing take effect for casts at once, with no step in between.
    EXPECT_FALSE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    box.object().setActive(true);
    EXPECT_TRUE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    // A step follows before the check here, unlike the uses of destroyNow in other tests.
    scene.destroy(box.object());
    step();
    EXPECT_FALSE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(Body, ACollisionDetectionSwitchLetsThingsPassThrough) {
    addGround();
    PhysicsBody& box = addBox("box", {0, 2, 0});
    box.setDetectCollisions(false);
    step(60);
    // Well below the ground's surface, so the box fell through it and did not come to rest at 0.5.
    EXPECT_LT(box.transform().position().y, -1);
}

TEST_F(Body, NonFiniteInputIsRefusedAndNeverSpreads) {
    LogCapture log;
    Log::setEcho(false);
    addGround();
    PhysicsBody& box = addBox("box", {0, 0.5f, 0});
    PhysicsBody& other = addBox("other", {3, 0.5f, 0});
    box.setVelocity({kNaN, 0, 0});
    box.addForce({0, kNaN, 0});
    box.setMass(0);
    // One error for each refused call: velocity, force and mass. It is counted before the bad
    // position below adds its own.
    EXPECT_EQ(log.count(LogLevel::Error), 3u);
    // The value goes in through the transform, past the body's setters, so the body can only
    // notice it when it steps.
    box.transform().setPosition({kNaN, 0, 0});
    step(5);
    EXPECT_TRUE(log.contains(LogLevel::Error, "non-finite position"));
    EXPECT_EQ(log.count(LogLevel::Error), 4u);  // once, not once per step
    EXPECT_TRUE(std::isfinite(box.velocity().x));
    // The refused zero left the mass at its former value of 1.
    EXPECT_FLOAT_EQ(box.mass(), 1);
    testing::expectNear(other.transform().position(), {3, 0.5f, 0}, 0.01f);
    // The echo setting outlives the test, so it has to be restored. The checks above are EXPECTs,
    // which don't return early and skip this line.
    Log::setEcho(true);
}

TEST_F(Body, ANonFiniteColliderBelowABodyIsLeftOutAndTheBodyStaysFinite) {
    LogCapture log;
    Log::setEcho(false);
    addGround();
    PhysicsBody& car = addBox("car", {0, 2, 0});
    // A child without a body of its own: its collider belongs to the car, so a bad scale here
    // could reach the car's mass and pose.
    SceneObject& stretched = scene.createObject("stretched", &car.transform());
    stretched.transform().setLocalScale({1, kNaN, 1});
    stretched.add<SphereCollider>(0.5f);
    SceneObject& lost = scene.createObject("lost", &car.transform());
    lost.transform().setLocalPosition({kNaN, 0, 0});
    lost.add<BoxCollider>();
    step(100);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'stretched' has a non-finite scale"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "'lost' has a non-finite pose"));
    // The centre of mass comes from the colliders, so one bad collider let in would make it
    // non-finite.
    const Vec3 centre = car.centerOfMass();
    EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z));
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f);  // resting on its own box
    Log::setEcho(true);
}

TEST_F(Body, DegenerateCollidersStayOutOfTheWorld) {
    LogCapture log;
    Log::setEcho(false);
    SceneObject& a = scene.createObject("flat box");
    Collider& box = a.add<BoxCollider>(Vec3(1, 0, 1));
    SceneObject& b = scene.createObject("point");
    Collider& sphere = b.add<SphereCollider>(0.0f);
    SceneObject& c = scene.createObject("empty mesh");
    Collider& mesh = c.add<MeshCollider>();
    SceneObject& d = scene.createObject("broken mesh");
    // Index 2 points past the two vertices, so the triangle can't be built.
    Collider& broken =
        d.add<MeshCollider>(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}, std::vector<std::uint32_t>{0, 1, 2});
    SceneObject& e = scene.createObject("flat body");
    PhysicsBody& body = e.add<PhysicsBody>();
    // The same rule for a collider that belongs to a body: a width of zero keeps it out of the
    // body's list as well.
    Collider& bodyBox = e.add<BoxCollider>(Vec3(0, 1, 1));
    for (Collider* collider : {&box, &sphere, &mesh, &broken, &bodyBox}) {
        EXPECT_FALSE(collider->inWorld()) << collider->object().name();
    }
    EXPECT_TRUE(body.colliders().empty());
    // One error for each of the five colliders.
    EXPECT_EQ(log.count(LogLevel::Error), 5u);
    RayHit hit;
    // The five objects sit at the origin, so a single ray down the Y axis would meet any of them
    // that had slipped in.
    EXPECT_FALSE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    // A refused collider stays attached to its object, and a valid size makes it try again. The
    // cast back is sound because box was added as a BoxCollider.
    static_cast<BoxCollider&>(box).setSize(Vec3(1));  // mended: it joins
    EXPECT_TRUE(box.inWorld());
    EXPECT_TRUE(world().rayCast({0, 5, 0}, {0, -1, 0}, 10, hit));
    Log::setEcho(true);
}

}  // namespace
}  // namespace engine
