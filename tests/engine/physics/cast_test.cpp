/*
 * Checks which collider a ray or a swept sphere reports first, and at what distance. The fixture
 * puts a row of walls into its scene before each test body; the tests then add objects, change
 * masks or the world's default layers, cast, and compare the hit with a distance worked out from
 * the box sizes. Apart from the slab test, which runs one frame in a scene of its own, no test
 * here runs a frame between placing objects and casting, so new, moved and re-flagged colliders
 * have to be found at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_scene.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

// Three walls across +Z at 5, 10 and 15 m, on layers 0 ("Default"), 1 ("Road") and 9.
class Casts : public testing::PhysicsScene {
  protected:
    // Each wall is 0.2 m thick and centred on its position, so the faces seen from the origin are
    // at z = 4.9, 9.9 and 14.9, and the 4 m width ends at x = -2 and 2. The distances expected in
    // the tests rest on these numbers.
    Casts() {
        for (int i = 0; i < 3; ++i) {
            SceneObject& wall = scene.createObject("wall" + std::to_string(i));
            wall.setLayer(kLayers[i]);
            wall.transform().setPosition({0, 0, 5.0f * (i + 1)});
            walls[i] = &wall.add<BoxCollider>(Vec3(4, 4, 0.2f));
        }
    }
    // Entry i is the layer of walls[i], so the mask 1u << 9 selects walls[2].
    static constexpr std::array<int, 3> kLayers{0, 1, 9};
    std::array<Collider*, 3> walls{};
};

// Sends a ray and a sphere along the same path for each mask, since both must pick the same wall.
// With bits 1 and 9 set, the walls at 10 and 15 m qualify and the nearer one wins; wall 0 stands
// in front of both but is not in the mask, so it must not block the cast.
TEST_F(Casts, MasksChooseTheNearestWallOnTheirLayers) {
    struct Row {
        std::uint32_t mask;
        int wall;  // -1: no hit
        float maxDistance = 100;
    };
    const std::array<Row, 7> rows{{
        {PhysicsWorld::kAllLayers, 0},
        {1u << 1, 1},
        {1u << 9, 2},
        {(1u << 1) | (1u << 9), 1},
        {1u << 4, -1},
        {0, -1},
        {1u << 9, -1, 12},  // the wall is past the cast's end
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mask " << row.mask << " distance " << row.maxDistance);
        RayHit ray, sphere;
        // The direction has length 2, yet the first wall is expected at 4.9 and not at 2.45:
        // distances are in metres whatever the length of the direction.
        const bool rayHit = world().rayCast({0, 0, 0}, {0, 0, 2}, row.maxDistance, row.mask, ray);
        const bool sphereHit =
            world().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, row.maxDistance, row.mask, sphere);
        ASSERT_EQ(rayHit, row.wall >= 0);
        ASSERT_EQ(sphereHit, row.wall >= 0);
        // Rows that expect a miss end here: there is no hit to compare, and -1 would index outside
        // walls.
        if (row.wall < 0) continue;
        EXPECT_EQ(ray.collider.get(), walls[row.wall]);
        EXPECT_EQ(sphere.collider.get(), walls[row.wall]);
        // Centre less half the thickness: for wall 1, 5 * 2 - 0.1 = 9.9. The sphere touches that
        // face once its centre has gone 9.9 - 0.5 = 9.4.
        const float face = 5.0f * (row.wall + 1) - 0.1f;
        EXPECT_NEAR(ray.distance, face, 1e-3f);
        testing::expectNear(ray.point, {0, 0, face}, 1e-3f);
        testing::expectNear(ray.normal, {0, 0, -1}, 1e-3f);
        EXPECT_NEAR(sphere.distance, face - 0.5f, 0.02f);  // how far the centre travelled
        EXPECT_NEAR(sphere.point.z, face, 0.02f);
    }
}

// Without a mask, a cast uses the world's default layers as they are at that moment: the same ray
// moves from walls[0] to walls[2] once the default is narrowed to layer 9. An infinite length is a
// valid one.
TEST_F(Casts, DefaultLayersServeCastsThatNameNone) {
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider.get(), walls[0]);
    world().setDefaultRaycastLayers(1u << 9);
    ASSERT_TRUE(world().rayCast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(hit.collider.get(), walls[2]);
}

// The walls end at x = 2 and the casts run along x = 2.5. A sphere of radius 1 reaches in to x =
// 1.5 and hits; one of radius 0.4 reaches 2.1 and passes by, like the ray.
TEST_F(Casts, ASphereCastHitsWhatARayMisses) {
    RayHit hit;
    const Vec3 beside{2.5f, 0, 0};  // half a metre past the walls' edge
    EXPECT_FALSE(world().rayCast(beside, {0, 0, 1}, 100, hit));
    ASSERT_TRUE(world().sphereCast(beside, 1, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider.get(), walls[0]);
    EXPECT_FALSE(world().sphereCast(beside, 0.4f, {0, 0, 1}, 100, hit));
}

// Two nearer boxes are passed over for different reasons: the ghost at z = 2 has a body that
// detects no collisions, and walls[0] is a trigger. The ray goes on to walls[1], which has no
// PhysicsBody, so the hit's body is empty.
TEST_F(Casts, TriggersAndBodiesWithoutCollisionsAreNotHit) {
    walls[0]->setTrigger(true);
    SceneObject& o = scene.createObject("ghost");
    o.transform().setPosition({0, 0, 2});
    o.add<BoxCollider>(Vec3(4, 4, 0.2f));
    o.add<PhysicsBody>().setDetectCollisions(false);
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider.get(), walls[1]);
    EXPECT_FALSE(hit.body);
}

// The mask is compared with the layer of the object that holds the collider, while hit.body names
// the body on its parent. The bumper has no offset from the car at z = 2, so its near face is at 2
// - 0.25 = 1.75.
TEST_F(Casts, AColliderBelowABodyReportsItsOwnLayerAndTheBody) {
    SceneObject& car = scene.createObject("car");
    car.transform().setPosition({0, 0, 2});
    PhysicsBody& body = car.add<PhysicsBody>();
    body.setKinematic(true);
    SceneObject& bumper = scene.createObject("bumper", &car.transform());
    bumper.setLayer(12);
    Collider& collider = bumper.add<BoxCollider>(Vec3(2, 1, 0.5f));
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0, 0, 0}, {0, 0, 1}, 100, 1u << 12, hit));
    EXPECT_EQ(hit.collider.get(), &collider);
    EXPECT_EQ(hit.body.get(), &body);
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3f);
    ASSERT_TRUE(world().rayCast({0, 0, 0}, {0, 0, 1}, 100, 1u << 0, hit));  // the car's own layer is not hit
    EXPECT_EQ(hit.collider.get(), walls[0]);
}

// A cast that starts inside a collider, or overlaps it at the start, must not report that
// collider, or a vehicle looking ahead would find itself first. From outside the same box is still
// hit, as the roof row shows. The shell spans y = -0.75 to 0.75 and z = -2.25 to 2.25, and the
// ground's top is at -1.25 + 0.25 = -1.
TEST_F(Casts, AVehicleCastingFromItsOwnPositionSeesPastItself) {
    // A car whose collider sits on a child object, over the ground, short of the first wall.
    SceneObject& ground = scene.createObject("ground");
    ground.transform().setPosition({0, -1.25f, 0});
    Collider& groundBox = ground.add<BoxCollider>(Vec3(100, 0.5f, 100));
    SceneObject& car = scene.createObject("car");
    car.setLayer(5);
    car.add<PhysicsBody>().setKinematic(true);
    SceneObject& shell = scene.createObject("shell", &car.transform());
    shell.setLayer(5);
    Collider& carBox = shell.add<BoxCollider>(Vec3(2, 1.5f, 4.5f));
    const std::uint32_t notCars = PhysicsWorld::kAllLayers & ~(1u << 5);
    struct Row {
        const char* what;
        Vec3 origin, direction;
        float sphereRadius;  // 0: a ray
        std::uint32_t mask;
        const Collider* expected;
        float distance;
    };
    // Distances run from the origin to the face, less the radius for a sphere: half out of the car
    // 4.9 - 1.5 - 1 = 2.4, downwards 1 - 0.3 = 0.7, roof 5 - 0.75 = 4.25, ground 5 + 1 = 6. The
    // lowest point of the first sphere is level with the ground's top at y = -1, and this grazing
    // touch must not be taken for the hit.
    const std::array<Row, 6> rows{{
        {"look-ahead sphere from inside", {0, 0, 0}, {0, 0, 1}, 1, PhysicsWorld::kAllLayers, walls[0], 3.9f},
        {"sphere half out of the car",
         {0, 0.5f, 1.5f},
         {0, 0, 1},
         1,
         PhysicsWorld::kAllLayers,
         walls[0],
         2.4f},
        {"ray from inside", {0, 0, 0}, {0, 0, 1}, 0, PhysicsWorld::kAllLayers, walls[0], 4.9f},
        {"sphere from inside, downwards",
         {0, 0, 0},
         {0, -1, 0},
         0.3f,
         PhysicsWorld::kAllLayers,
         &groundBox,
         0.7f},
        {"ground ray from above: the roof",
         {0, 5, 0},
         {0, -1, 0},
         0,
         PhysicsWorld::kAllLayers,
         &carBox,
         4.25f},
        {"ground ray with the cars left out", {0, 5, 0}, {0, -1, 0}, 0, notCars, &groundBox, 6},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RayHit hit;
        const bool found =
            row.sphereRadius > 0
                ? world().sphereCast(row.origin, row.sphereRadius, row.direction, 15, row.mask, hit)
                : world().rayCast(row.origin, row.direction, 15, row.mask, hit);
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider.get(), row.expected);
        EXPECT_NEAR(hit.distance, row.distance, 0.02f);
    }
    // As a default, the mask must leave the cars out just as it does when passed in, so this ray
    // goes through the roof.
    world().setDefaultRaycastLayers(notCars);
    RayHit hit;
    ASSERT_TRUE(world().rayCast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider.get(), &groundBox);
}

// Road slabs are thin and long; every downward ray onto one must hit its top face, level or tilted.
TEST_F(Casts, ThinLongSlabsAreHitEverywhere) {
    struct Row {
        float thickness;
        float tiltDegrees;  // about X
    };
    for (const Row row : {Row{0.02f, 0}, Row{0.1f, 0}, Row{0.1f, 8}, Row{1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "thickness " << row.thickness << " tilt " << row.tiltDegrees);
        // With a scene for each row the slab is alone, and the fixture's wall on layer 1 cannot be
        // hit in its place.
        Scene slabScene;
        SceneObject& slab = slabScene.createObject("slab");
        slab.setLayer(1);
        slab.transform().setEulerDegrees({row.tiltDegrees, 0, 0});
        slab.add<BoxCollider>(Vec3(10, row.thickness, 100));
        slabScene.runFrame(kStep);
        const Vec3 up = slab.transform().up();
        int misses = 0;
        for (int i = 0; i < 400; ++i) {
            // A grid of 20 by 20 rays: i % 20 moves x from -4.9 to 4.9, and the whole-number
            // division i / 20 moves z from -45 to 45. This stays within the slab even when the
            // tilt of 8 degrees shortens it to about 99 m seen from above. The surface then rises
            // to about 6.3 m at most under the rays, well below their start at 20.
            const Vec3 origin(-4.9f + 9.8f * static_cast<float>(i % 20) / 19, 20,
                              -45 + 90 * static_cast<float>(i / 20) / 19);
            RayHit hit;
            if (!PhysicsWorld::of(slabScene).rayCast(origin, {0, -1, 0}, 100, 1u << 1, hit)) {
                ++misses;
                continue;
            }
            // On the top face: its height above the slab's centre plane is half the thickness.
            EXPECT_NEAR(glm::dot(hit.point, up), row.thickness / 2, 1e-3f);
            testing::expectNear(hit.normal, up, 1e-3f);
        }
        EXPECT_EQ(misses, 0);
    }
}

// The vertices are relative to the road at x = 100. Both rays meet the triangle 0, 2, 3, whose
// plane is y = 0.1 * (x - z) in local coordinates: 0.5 at x = 2.5, z = -2.5. The upward ray
// reaches it from behind after 5 + 0.5 m, so a mesh must answer casts from both sides.
TEST_F(Casts, TriangleMeshIsHitOnItsFaces) {
    SceneObject& road = scene.createObject("road");
    road.setLayer(Layers::kRoad);
    road.transform().setPosition({100, 0, 0});
    road.add<MeshCollider>(std::vector<Vec3>{{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 1, -5}},
                           std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    RayHit hit;
    ASSERT_TRUE(world().rayCast({102.5f, 10, -2.5f}, {0, -1, 0}, 30, Layers::mask({"Road"}), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);  // on the sloped triangle
    EXPECT_GT(hit.normal.y, 0.9f);
    // From below, as a path point that sank under the road looks up for it.
    ASSERT_TRUE(world().rayCast({102.5f, -5, -2.5f}, {0, 1, 0}, 50, Layers::mask({"Road"}), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

// Nine invalid casts return false but leave four error lines in all, so a mistake repeated on
// every pass of the loop does not fill the log.
TEST_F(Casts, BadCastsMissWithOneErrorLine) {
    LogCapture log;
    Log::setEcho(false);
    RayHit hit;
    // A marker: a rejected cast must leave the caller's hit as it was, which is compared at the
    // end.
    hit.distance = 42;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(world().rayCast({0, 0, 0}, {0, 0, 0}, 100, hit));
        EXPECT_FALSE(world().sphereCast({0, 0, 0}, 1, {0, 0, 0}, 100, hit));
    }
    EXPECT_FALSE(world().rayCast({nan, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_FALSE(world().rayCast({0, 0, 0}, {0, 0, 1}, -1, hit));
    EXPECT_FALSE(world().sphereCast({0, 0, 0}, 0, {0, 0, 1}, 100, hit));
    EXPECT_EQ(log.count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "zero or non-finite direction"));
    EXPECT_EQ(hit.distance, 42);
    // Reached even when a check fails, because this test uses EXPECT and no ASSERT; otherwise
    // later tests would run with the echo off.
    Log::setEcho(true);
}

}  // namespace
}  // namespace engine
