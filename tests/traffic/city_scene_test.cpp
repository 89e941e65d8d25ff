// The generated city's solid world and its assets: roads the ground rays find, a navigation mesh that
// answers across the city, the layers, the vehicle and effect templates, and bad options refused.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>

#include "city/traffic_layers.h"
#include "city/vehicle_templates.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "tests/traffic/city_fixture.h"
#include "traffic/ai_car_handler.h"
#include "traffic/vehicle_ref_data.h"

namespace traffic::testing {
namespace {

using city::TrafficLayers;
using engine::Vec3;

// Builds made without NDEBUG also run the network check; a sound city writes no error line either way.
TEST(CityScene, BuildsWithoutAnErrorLine) {
    // The capture is opened before the city, so whatever is logged during construction is counted
    // as well.
    engine::LogCapture log;
    CityScene city;
    ASSERT_TRUE(city.city.built());
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

// Drops a ray from 10 m above the start, middle and end of each lane, with the mask limited to the
// road layer. Each ray has to meet a nearly level surface at height 0, so a gap, a step or a
// flipped face under any sampled lane point fails the test.
TEST(CityScene, GroundRaysHitTheRoadLayerAtLanePoints) {
    CityScene city;
    city.scene.runFrame(1.0 / 60);  // colliders join the world
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(city.scene);
    const std::uint32_t road = city.city.manager->RoadLayer;
    // The manager stores layers as bit masks while the engine's constants are layer indices, hence
    // the shift before comparing.
    ASSERT_EQ(road, 1u << engine::Layers::kRoad);
    int rays = 0;
    for (const TrafficRoadData& r : city.map().RoadData) {
        for (const TrafficLaneData& lane : r.Lanes) {
            for (float t : {0.0f, 0.5f, 1.0f}) {
                const Vec3 at = lanePoint(lane, t);
                engine::RayHit hit;
                ASSERT_TRUE(world.rayCast(at + Vec3(0, 10, 0), {0, -1, 0}, 30, road, hit))
                    << at.x << ' ' << at.z;
                EXPECT_NEAR(hit.point.y, 0, 1e-3);
                EXPECT_GT(hit.normal.y, 0.99f);
                ++rays;
            }
        }
    }
    // Guards against loops that ran over little or no data and so checked nothing. With three rays
    // per lane, passing takes at least 334 lanes.
    EXPECT_GT(rays, 1000);
}

// A ray that names no layer (the rejoin path's) sees the road through a vehicle standing on it.
TEST(CityScene, DefaultRaysPassVehiclesAndFindTheRoad) {
    CityScene city;
    const TrafficLaneData& lane = city.map().RoadData[0].Lanes[0];
    const Vec3 at = lanePoint(lane, 0.5f);
    // Uses the template at index 6, so the city has to supply at least seven. The copy is made
    // before the frame runs, because its colliders must be in the world when the rays are cast.
    city.scene.copy(city.city.manager->CarTemplates[6].VehicleObj, at, engine::identityRotation());
    city.scene.runFrame(1.0 / 60);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(city.scene);
    // The default set is a mask too: both vehicle bits must be clear, or a ground probe could stop
    // on a roof.
    EXPECT_EQ(world.defaultRaycastLayers() & (1u << TrafficLayers::kAI), 0u);
    EXPECT_EQ(world.defaultRaycastLayers() & (1u << TrafficLayers::kPlayer), 0u);
    engine::RayHit hit;
    ASSERT_TRUE(world.rayCast(at + Vec3(0, 5, 0), {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider->object().name(), "Roads");
    // The same ray, now limited to the AI layer, does hit the vehicle. This proves that the
    // vehicle really stood in the way of the ray above; without it, that check would also pass
    // with the vehicle missing or misplaced.
    ASSERT_TRUE(world.rayCast(at + Vec3(0, 5, 0), {0, -1, 0}, 100, city.city.manager->AILayer, hit));
    EXPECT_EQ(hit.collider->object().layer(), TrafficLayers::kAI);
}

// Beside the roads a ray that names no layer finds the ground: the rejoin path probes there for the
// road's edge.
TEST(CityScene, RaysBesideTheRoadsFindTheGround) {
    CityScene city;
    city.scene.runFrame(1.0 / 60);
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(city.scene);
    int rays = 0;
    // Only the first ordinaryRoadCount entries are visited, which relies on the ordinary roads
    // coming first in RoadData. Lane 1 is taken as the one next to the road's edge.
    for (int r = 0; r < city.city.ordinaryRoadCount; ++r) {
        const TrafficLaneData& outer = city.map().RoadData[static_cast<std::size_t>(r)].Lanes[1];
        for (float t = 0; t <= 1; t += 0.05f) {
            const Vec3 at = lanePoint(outer, t);
            // Despite its name this vector runs along the lane, from start to end. The next line
            // swaps x and z and negates one of them to get the sideways direction: a lane heading
            // +Z gives +X. The two ends must differ, or there is no direction to normalize.
            const Vec3 across = lanePoint(outer, 1) - lanePoint(outer, 0);
            // The sideways distance grows with t, so one pass along the lane probes a band and not
            // a single line: 2.25 m at the start, 3 m halfway and 3.75 m at the end.
            const Vec3 off = at + glm::normalize(Vec3(across.z, 0, -across.x)) * (1.75f + 0.5f + 1.5f * t);
            engine::RayHit hit;
            ASSERT_TRUE(world.rayCast(off + Vec3(0, 5, 0), {0, -1, 0}, 50, hit)) << off.x << ' ' << off.z;
            // Ground and roads are told apart by object name, so an offset that still landed on
            // the road would report "Roads" and fail.
            EXPECT_EQ(hit.collider->object().name(), "Ground");
            ++rays;
        }
    }
    EXPECT_GT(rays, 1000);
}

TEST(CityScene, NavigationFindsAPathBetweenFarJunctions) {
    CityScene city;
    ASSERT_GT(city.city.navigationPolygons, 0);
    const engine::NavMesh& mesh = engine::SceneNavigation::of(city.scene).mesh();
    const city::CityLayout& layout = *city.city.layout;
    engine::NavPath path;
    // The first and last junction indices are used as the two ends, so the path has to cross the
    // mesh and cannot stay within one road.
    ASSERT_TRUE(mesh.calculatePath(layout.junction(0), layout.junction(layout.junctionCount() - 1), path));
    EXPECT_EQ(path.status, engine::NavPathStatus::Complete);
    // A path between two different places has at least its start and its end as corners.
    EXPECT_GE(path.corners.size(), 2u);
    // Off the roads, in the middle of a block, there is no mesh.
    engine::NavHit hit;
    // Averaging two junctions gives the point midway between them. The search radius of 5 m must
    // not reach a road from there, or the sample would succeed.
    const Vec3 block = (layout.junction(0) + layout.junction(layout.junctionIndex(1, 1))) * 0.5f;
    EXPECT_FALSE(mesh.samplePosition(block, 5, hit));
}

TEST(CityScene, LargeGridsKeepTheNavigationMeshToTheCentre) {
    city::CityOptions options;
    // Both sides are set to 20, so the grid has 400 junctions with indices 0 to 19 each way.
    options.junctionsX = options.junctionsZ = 20;
    options.navigationJunctions = 4;
    CityScene city(options);
    const engine::NavMesh& mesh = engine::SceneNavigation::of(city.scene).mesh();
    const city::CityLayout& layout = *city.city.layout;
    engine::NavHit hit;
    // Index 9 lies right beside the middle of the grid, which falls at 9.5, so the mesh must cover
    // it within 2 m.
    EXPECT_TRUE(mesh.samplePosition(layout.junction(layout.junctionIndex(9, 9)), 2, hit));
    // The radius is wide on purpose: the first junction must have no mesh even within 50 m, not
    // merely none exactly beneath it.
    EXPECT_FALSE(mesh.samplePosition(layout.junction(0), 50, hit));
}

TEST(CityScene, ManagerHoldsTheCityAndItsAssets) {
    CityScene city;
    const TrafficLaneManager& m = *city.city.manager;
    EXPECT_EQ(&m.object(), city.scene.find("TrafficLaneManager"));
    ASSERT_EQ(m.TrafficData.size(), 1u);
    EXPECT_EQ(m.CachedActiveMap, -1);  // the game makes it active when play begins
    EXPECT_EQ(m.PlayerLayer, 1u << TrafficLayers::kPlayer);
    EXPECT_EQ(m.AILayer, 1u << TrafficLayers::kAI);
    // Only the one bit is tested here, so the obstacle mask may hold further layers, whereas the
    // player and AI masks must match exactly.
    EXPECT_NE(m.ObstacleLayer & (1u << TrafficLayers::kObstacle), 0u);
    EXPECT_EQ(engine::Layers::byName("AI"), TrafficLayers::kAI);
    EXPECT_EQ(engine::Layers::byName("Player"), TrafficLayers::kPlayer);
    EXPECT_EQ(engine::Layers::byName("Obstacle"), TrafficLayers::kObstacle);
    // The defaults of the settings stay as they are.
    EXPECT_EQ(m.TrafficActionWhenHit, ActionWhenHit::NothingIgnoreCollisions);
    EXPECT_EQ(m.DistanceBetweenVehicles, 10);
    ASSERT_EQ(m.SparkPool.size(), 5u);  // made at creation, from the spark template set before it
    for (const SparkData& spark : m.SparkPool) {
        ASSERT_TRUE(spark.Particle);
        EXPECT_FALSE(spark.Particle->isPlaying());
        EXPECT_FALSE(spark.Particle->looping);
    }
    EXPECT_TRUE(m.SmokeParticlesTemplate.isValid());
    EXPECT_TRUE(m.FireParticlesTemplate.isValid());
    EXPECT_TRUE(m.ExplosionParticlesTemplate.isValid());
    ASSERT_TRUE(m.BurntMaterial);
    ASSERT_TRUE(m.HitSource);
    EXPECT_EQ(m.HitSource->object().name(), "HitSource");
    ASSERT_TRUE(m.BigHitSound && m.SmallHitSound);
    EXPECT_GT(m.BigHitSound->lengthSeconds(), m.SmallHitSound->lengthSeconds());
    ASSERT_TRUE(city.city.monitoredPoint);
    EXPECT_EQ(city.city.monitoredPoint->name(), "TrafficMonitor");
    ASSERT_TRUE(city.city.roads);
    EXPECT_EQ(city.city.roads->layer(), engine::Layers::kRoad);
}

TEST(CityScene, EveryVehicleTemplateHasThePartsTheTrafficUses) {
    CityScene city;
    const auto& templates = city.city.manager->CarTemplates;
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GE(templates.size(), 4u);
    for (const VehicleTemplateData& entry : templates) {
        SCOPED_TRACE(entry.VehicleObj.name());
        const std::size_t before = city.scene.objectCount();
        engine::Ref<engine::SceneObject> car =
            city.scene.copy(entry.VehicleObj, {0, 0, 0}, engine::identityRotation());
        ASSERT_TRUE(car);
        // Counted as a difference, since the city and the copies from earlier rounds are in the
        // scene too. A part added to or dropped from a template changes this number.
        EXPECT_EQ(city.scene.objectCount() - before, 12u);
        auto* ref = car->get<VehicleRefData>();
        ASSERT_TRUE(ref);
        ASSERT_EQ(ref->Wheels.size(), 4u);
        ASSERT_TRUE(ref->HazardLightsOff && ref->HazardLightsOn);
        ASSERT_TRUE(ref->Rigidbody && ref->CarHandlerScript && ref->HornAudio && ref->ColliderObj);
        EXPECT_TRUE(ref->ColliderObj->get<engine::BoxCollider>());
        EXPECT_TRUE(ref->HornAudio->clip());
        // On the road at the default AveragePlayerMass: a car's or a truck's weight.
        const float spawned = ref->Rigidbody->mass() * 1000 / 6000;
        // The factor above is one sixth, so these bounds accept template masses from 5400 to
        // 24000; a template of 9000, for example, comes out at 1500.
        EXPECT_GE(spawned, 900);
        EXPECT_LE(spawned, 4000);
        const AICarHandler& handler = *ref->CarHandlerScript;
        EXPECT_EQ(handler.Config.WheelTransforms.size(), 4u);
        ASSERT_EQ(handler.Config.FrontWheels.size(), 2u);
        ASSERT_EQ(handler.Config.RearWheels.size(), 2u);
        // The wheels must point at the body of this copy. A reference still leading to another
        // vehicle's body would fail here.
        for (const auto& wheel : handler.Config.FrontWheels) EXPECT_EQ(wheel->body(), ref->Rigidbody.get());
        ASSERT_TRUE(handler.VehicleBodyRenderer);
        EXPECT_GE(handler.VehicleBodyRenderer->materials().size(), 2u);
        ASSERT_TRUE(handler.BurningAudioSource);
        EXPECT_NE(&handler.BurningAudioSource->object(), car.get());
        // The layer is held per object, so the parts are checked as well as the root: a collider
        // left on another layer would be missed by rays limited to the AI layer.
        car->visit(true, [](engine::SceneObject& o) {
            EXPECT_EQ(o.layer(), TrafficLayers::kAI) << o.name();
            return true;
        });
    }
}

// Set up as the spawner does, a vehicle's centre of mass sits so low beside its wheels that a turn at
// the tyres' full grip (about 1 g sideways) cannot roll it over.
TEST(CityScene, VehiclesCannotRollInAFullGripTurn) {
    CityScene city;
    for (const VehicleTemplateData& entry : city.city.manager->CarTemplates) {
        SCOPED_TRACE(entry.VehicleObj.name());
        auto car = city.scene.copy(entry.VehicleObj, {0, 0, 0}, engine::identityRotation());
        auto* ref = car->get<VehicleRefData>();
        auto record = std::make_shared<VehicleTrafficData>(car, ref->Wheels, ref->HornAudio, ref->Rigidbody,
                                                           ref->CarHandlerScript);
        // Setup comes before the centre of mass is read, so the value checked is the one a vehicle
        // has once it is in traffic.
        ref->CarHandlerScript->Setup(ref->Rigidbody, record, ref->HazardLightsOff, ref->HazardLightsOn);
        const float height = ref->Rigidbody->centerOfMass().y;
        const float halfTrack =
            std::abs(ref->CarHandlerScript->Config.FrontWheels[0]->transform().localPosition().x);
        // A centre at or below zero would let the next check pass for any track width.
        EXPECT_GT(height, 0);
        // A vehicle starts to tip when the sideways pull, in g, exceeds half the track divided by
        // the height of the centre of mass. At 1 g the height only has to stay below the half
        // track; the 1.3 adds a margin. A centre 0.5 m up needs wheels more than 0.65 m out.
        EXPECT_LT(height * 1.3f, halfTrack);
    }
}

// Copies share the meshes and paints of their template, so ten thousand cost little more than one.
TEST(CityScene, VehicleCopiesShareMeshesAndMaterials) {
    CityScene city;
    const auto& entry = city.city.manager->CarTemplates[0].VehicleObj;
    auto a = city.scene.copy(entry, {0, 0, 0}, engine::identityRotation());
    auto b = city.scene.copy(entry, {10, 0, 0}, engine::identityRotation());
    const auto* ra = a->get<AICarHandler>()->VehicleBodyRenderer.get();
    const auto* rb = b->get<AICarHandler>()->VehicleBodyRenderer.get();
    EXPECT_EQ(ra->mesh(), rb->mesh());
    EXPECT_EQ(ra->materials(), rb->materials());
}

// The text serves twice: it labels the row in a failure, and it must appear in the error that the
// refusal logs.
struct BadOptions {
    const char* what;
    city::CityOptions options;
};

TEST(CityScene, BadOptionsBuildNothingAndSayWhy) {
    // Starts from the default options and changes one field, so a refusal can only come from that
    // field.
    auto with = [](auto change) {
        city::CityOptions o;
        change(o);
        return o;
    };
    // The upper limit is probed one past its end. Spacing has two rows because NaN compares false
    // with everything, so a plain "too small" test that stops 10 would let it through.
    const BadOptions rows[] = {
        {"junctions across", with([](city::CityOptions& o) { o.junctionsX = 1; })},
        {"junctions along",
         with([](city::CityOptions& o) { o.junctionsZ = city::CityLayout::kMaxJunctions + 1; })},
        {"junction spacing", with([](city::CityOptions& o) { o.spacing = 10; })},
        {"junction spacing", with([](city::CityOptions& o) { o.spacing = std::nanf(""); })},
        {"navigation junctions", with([](city::CityOptions& o) { o.navigationJunctions = 0; })},
    };
    for (const BadOptions& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh capture and scene for each row, so an error or object left by an earlier row
        // cannot affect this one.
        engine::LogCapture log;
        engine::Scene scene;
        const city::City city = city::buildCity(scene, row.options);
        EXPECT_FALSE(city.built());
        // A refusal must leave the caller's scene empty, with no half-built city in it.
        EXPECT_EQ(scene.objectCount(), 0u);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, row.what));
    }
}

}  // namespace
}  // namespace traffic::testing
