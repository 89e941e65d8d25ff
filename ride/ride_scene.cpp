/*
 * Assembles the playable scene and puts bikes into it. buildRideWorld checks the options, builds
 * the city, then fills the RideWorld held by the RideDirector: river and dressing, camera, garage,
 * spawn point, bike templates and the optional free ride. Later steps read handles that earlier
 * ones stored, so the order matters. Play begins separately: onSceneStart calls startRide, which
 * shows the props, activates the traffic map, spawns the bike and fills the traffic. spawnBike can
 * be called again later to swap the bike.
 */
#include "ride/ride_scene.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "city/city_dressing.h"
#include "city/traffic_layers.h"
#include "city/traffic_sounds.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sky_light.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"
#include "kits/rider_input.h"
#include "promo/promo_setup.h"
#include "ride/bike_templates.h"
#include "ride/free_ride.h"
#include "ride/turntable.h"
#include "traffic/traffic_lane_manager.h"
#include "world/limit_render_distance.h"
#include "world/moving_water_singleton.h"
#include "world/self_destroy.h"
#include "world/unfreeze_manager.h"

namespace ride {

using namespace city;

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr int kMinJunctions = 4, kMaxJunctions = 16;
constexpr float kPropsDistance = 180;     // metres: lamps, trees and props drawn nearer than this
constexpr float kTrafficDistance = 420;   // metres: traffic drawn nearer than this
constexpr Vec3 kGarageAt{-420, 0, -420};  // metres: out of sight of the city

engine::ObjectTemplate makeSplash() {
    return engine::ObjectTemplate("Splash", [](SceneObject& root) {
        root.transform().lookAt(root.transform().position() + Vec3(0, 1, 0));  // spray leaves upwards
        auto& fx = root.add<engine::ParticleEffect>();
        fx.emissionRate = 120;
        fx.startColor = {0.85f, 0.92f, 1, 0.9f};
        fx.duration = 0.6f;
        // With no loop, emission ends after 0.6 s, about 72 particles at 120 a second; the last of
        // them are gone by 1.7 s (0.6 + 1.1).
        fx.looping = false;
        fx.startLifetime = 1.1f;
        fx.startSpeed = 6;
        fx.spreadDegrees = 35;
        fx.emitRadius = 0.6f;
        fx.startSize = 0.5f;
        fx.endSize = 1.4f;
        fx.gravity = 9;
        root.add<world::SelfDestroy>();
    });
}

void buildCamera(engine::Scene& scene, RideWorld& world) {
    SceneObject& eye = scene.createObject("MainCamera");
    eye.setTag(std::string(engine::Camera::kMainTag));
    world.mainCamera = eye;
    scene.beginCreationBatch();  // the render distances are read when the component is created
    auto& camera = eye.add<engine::Camera>();
    camera.isMain = true;
    camera.verticalFov = 62;
    camera.nearPlane = 0.25f;
    camera.farPlane = 900;
    auto& limits = eye.add<world::LimitRenderDistance>();
    limits.RenderLimitData = {{DressingLayers::kPropsName, kPropsDistance}, {"AI", kTrafficDistance}};
    auto& chase = eye.add<kits::ChaseCamera>();
    // Each layer number is a bit position in the mask: layer 3, say, would add 1 << 3 = 8.
    chase.obstacleLayers = (1u << TrafficLayers::kObstacle) | (1u << DressingLayers::kCameraBlock);
    // Wider than the near plane's corners reach from the eye (about 0.4 m at this field of view), so
    // a camera stopped at a wall never shows its inside.
    chase.collisionRadius = 0.5f;
    scene.endCreationBatch();
    world.camera = camera;
    world.chaseCamera = chase;

    SceneObject& sun = scene.createObject("Sun");
    auto& light = sun.add<engine::SkyLight>();
    light.lighting.fogStart = 250;
    // Fog is full 50 m before the camera's far plane at 900, so distant things fade out instead of
    // being cut off.
    light.lighting.fogEnd = 850;
    // lookAt takes a point, as in makeSplash; seen from the origin, this one gives a direction
    // that slants downwards.
    sun.transform().lookAt({0.45f, -0.75f, 0.5f});
}

void buildGarage(engine::Scene& scene, RideWorld& world) {
    SceneObject& garage = scene.createObject("GarageObj");
    garage.transform().setPosition(kGarageAt);
    world.garage = garage;
    auto floorLook = std::make_shared<engine::Material>("GarageFloor", engine::Color{0.25f, 0.26f, 0.3f, 1});
    auto standLook = std::make_shared<engine::Material>("Turntable", engine::Color{0.7f, 0.72f, 0.75f, 1});
    auto wallLook = std::make_shared<engine::Material>("GarageWall", engine::Color{0.85f, 0.83f, 0.8f, 1});
    SceneObject& floor = scene.createObject("GarageFloor", &garage.transform());
    // setPosition takes world coordinates even for a child, hence kGarageAt in each of these
    // calls. The floor is 0.2 m thick and its centre lies 0.1 m down, so its top is at height 0.
    floor.transform().setPosition(kGarageAt + Vec3(0, -0.1f, 0));
    floor.add<engine::MeshVisual>(engine::boxMesh({16, 0.2f, 16}), floorLook);
    SceneObject& wall = scene.createObject("GarageWall", &garage.transform());
    wall.transform().setPosition(kGarageAt + Vec3(0, 3, 6));
    wall.add<engine::MeshVisual>(engine::boxMesh({16, 6, 0.3f}), wallLook);
    SceneObject& stand = scene.createObject("Turntable", &garage.transform());
    stand.transform().setPosition(kGarageAt);
    stand.add<engine::MeshVisual>(engine::cylinderMesh(2.2f, 0.16f, 32), standLook);
    stand.add<Turntable>();
    for (int i = 0; i < kBikeCount; ++i) {
        SceneObject& dummy = scene.createObject("DummyCar_" + std::to_string(i), &stand.transform());
        // Local to the stand, so the model moves with it. The 0.08 m is half the stand's height of
        // 0.16 m, which puts the bike's origin, at ground level under it, on the stand's top.
        dummy.transform().setLocalPosition({0, 0.08f, 0});
        buildBikeLook(scene, dummy, i);
        dummy.setActive(false);  // the garage shows one at a time
        world.dummyCars.emplace_back(dummy);
    }
    SceneObject& spot = scene.createObject("GarageCameraSpot", &garage.transform());
    spot.transform().setPosition(kGarageAt + Vec3(2.6f, 1.7f, -4.2f));
    spot.transform().lookAt(kGarageAt + Vec3(0, 0.7f, 0));
    // Hidden last, with its children in place. Showing the garage later still shows no bike until
    // one of the models is activated as well.
    garage.setActive(false);
}

// Where the ride starts: on the road up to the first bridge, on its outer lane, so a bike in the
// world's default orientation (facing north) faces along it, towards the river.
void placeSpawnPoint(engine::Scene& scene, RideWorld& world) {
    const CityLayout& layout = *world.city.layout;
    // The row before the river must exist. With the fewest junctions allowed, 4, southRow is (4 -
    // 1) / 2 = 1, so row - 1 is 0 and still valid.
    const int row = layout.river()->southRow;
    const int column = layout.river()->bridgeColumns.front();
    const Vec3 a = layout.junction(layout.junctionIndex(column, row - 1));
    const Vec3 b = layout.junction(layout.junctionIndex(column, row));
    const Vec3 along = glm::normalize(b - a);
    SceneObject& spawn = scene.createObject("position_to_creat");
    // Starts 40 m past junction a towards b, then shifts to the right of the travel direction onto
    // the outer lane, and finally up by the respawn height.
    spawn.transform().setPosition(a + along * 40.0f + rightOf(along) * CityLayout::kOuterLaneOffset +
                                  Vec3(0, RiverLevels::kRespawnHeight, 0));
    world.spawnPoint = spawn;
}

void buildSpeedometer(engine::Scene& scene, FreeRide& ride) {
    SceneObject& canvas = scene.createObject("RideCanvas");
    canvas.add<engine::Canvas>();
    SceneObject& label = scene.createObject("Speedometer", &canvas.transform());
    auto& rect = label.add<engine::UiRect>();
    rect.setAnchor({0, 0});
    rect.setPivot({0, 0});
    rect.setPosition({24, 20});
    rect.setSize({260, 60});
    auto& text = label.add<engine::TextLabel>();
    text.setText("0 km/h");
    text.setFontSize(40);
    ride.speedometer = text;
}

void fillTraffic(traffic::TrafficLaneManager& manager, int vehicles) {
    // Random spawns as the game fills the traffic, with a bound on spawns that find no room.
    long long fruitless = 0;
    // For 150 vehicles the bound is 1000 + 50 * 150 = 8500. Failed tries add up over the whole
    // fill and are not reset by a success, so a full road network ends the loop instead of hanging
    // the start.
    const long long bound = 1000 + 50LL * vehicles;
    while (manager.TotalAIVehicles < vehicles && fruitless < bound) {
        const int before = manager.TotalAIVehicles;
        manager.SpawnRandomTrafficVehicle(-1, -1);
        if (manager.TotalAIVehicles == before) ++fruitless;
    }
    if (manager.TotalAIVehicles < vehicles) {
        engine::Log::error("ride: the traffic found room for " + std::to_string(manager.TotalAIVehicles) +
                           " of " + std::to_string(vehicles) + " vehicles");
    }
}

}  // namespace

CityOptions rideCityOptions(const RideOptions& options) {
    CityOptions city;
    city.junctionsX = city.junctionsZ = options.junctions;
    city.seed = options.seed;
    city.buildings = false;  // the dressing builds its own
    city.buildNavigation = options.navigation;
    city.navigationCache = options.navigationCache;
    // With 7 junctions a side, middle is 3 and southRow is 3, so the first two bridges stand on
    // columns 2 and 4. The third is on column 0 for an even seed and on column 6 for an odd one.
    const int middle = options.junctions / 2;
    CityLayout::River river;
    river.southRow = (options.junctions - 1) / 2;
    // Two bridges either side of the centre, a third on an edge the seed picks.
    river.bridgeColumns = {middle - 1, middle + 1, options.seed % 2 == 0 ? 0 : options.junctions - 1};
    city.river = river;
    return city;
}

void RideDirector::onSceneStart() {
    // Reads the director's own copy of the options, taken in buildRideWorld; changing the caller's
    // struct afterwards has no effect here.
    if (options.startOnSceneStart) startRide(world, options.bike, options.trafficVehicles);
}

RideWorld* buildRideWorld(engine::Scene& scene, const RideOptions& options) {
    // Both range checks come before anything is created, so refused options leave the scene as it
    // was.
    if (options.junctions < kMinJunctions || options.junctions > kMaxJunctions) {
        engine::Log::error("ride: " + std::to_string(options.junctions) + " junctions a side; give " +
                           std::to_string(kMinJunctions) + " to " + std::to_string(kMaxJunctions));
        return nullptr;
    }
    if (options.trafficVehicles < 0 || options.trafficVehicles > 2000) {
        engine::Log::error("ride: " + std::to_string(options.trafficVehicles) +
                           " traffic vehicles; give 0 to 2000");
        return nullptr;
    }
    City city = buildCity(scene, rideCityOptions(options));
    if (!city.built()) return nullptr;
    // Created only once the city stands, so a failed build leaves no director behind and no play
    // starts.
    auto& director = scene.createObject("Ride").add<RideDirector>();
    director.options = options;
    RideWorld& world = director.world;
    world.city = std::move(city);
    // Taken from world.city because the local city has just been moved from and must not be used
    // any more.
    const CityLayout& layout = *world.city.layout;

    // The batch holds back the new water component until its material is set, as in buildCamera.
    scene.beginCreationBatch();
    world.river = buildRiver(scene, layout);
    world.dressing = dressCity(scene, layout, options.seed);
    auto& water = world.river.root->add<world::MovingWaterSingleton>();
    water.m_SelfMaterial = world.river.waterMaterial;
    scene.endCreationBatch();
    // Needs dressCity to have put an UnfreezeManager on the props object.
    world.unfreezeManager = *world.dressing.props->get<world::UnfreezeManager>();
    world.splash = makeSplash();

    buildCamera(scene, world);
    buildGarage(scene, world);
    placeSpawnPoint(scene, world);
    world.bikeTemplates = makeBikeTemplates(bikeEngineClip(), skidClip());
    SceneObject& watchPoint = scene.createObject("TransformForTraffic");
    world.transformForTraffic = watchPoint;

    if (options.freeRide) {
        auto& ride = scene.createObject("FreeRide").add<FreeRide>();
        // These are copies of the handles, so the river, the camera and the splash must be in the
        // world before this block runs.
        ride.respawnPoints = world.river.respawnPoints;
        ride.camera = world.chaseCamera;
        ride.splash = world.splash;
        buildSpeedometer(scene, ride);
        world.freeRide = ride;
    }
    if (options.promo) promo::addPromoToScene(scene, options.promoSettings);
    return &world;
}

void startRide(RideWorld& world, int bike, int vehicles) {
    if (!world.built()) return;
    if (world::UnfreezeManager* props = world.unfreezeManager.get()) props->ShowAllPhysicalObjects();
    traffic::TrafficLaneManager& manager = *world.city.manager;
    manager.SetActiveMap(0);
    // A negative index ends here, so the traffic is not filled either, whatever the vehicle count;
    // the map is active by then.
    if (bike < 0) return;
    // The bike comes first because spawning it moves the traffic's watch point onto it, and the
    // fill should happen round that place.
    spawnBike(world, bike);
    if (vehicles > 0) fillTraffic(manager, vehicles);
}

void spawnBike(RideWorld& world, int index) {
    if (!world.built() || world.bikeTemplates.empty()) return;
    engine::Scene& scene = world.mainCamera->scene();
    engine::Transform& watch = world.transformForTraffic->transform();
    Vec3 at = world.spawnPoint->transform().position();
    if (SceneObject* old = world.bike.get()) {
        // The watch point is a child of the old bike and would be destroyed with it, so it is
        // detached first. The old position is also read before the bike goes.
        watch.setParent(nullptr);
        at = old->transform().position() + Vec3(0, 1, 0);
        scene.destroyNow(*old);
    }
    // With six templates, index 9 gives bike 5 and index -3 gives bike 0.
    const int i = std::clamp(index, 0, static_cast<int>(world.bikeTemplates.size()) - 1);
    engine::Ref<SceneObject> bike =
        scene.copy(world.bikeTemplates[static_cast<std::size_t>(i)], at, engine::identityRotation());
    if (!bike) return;
    world.bike = bike;
    // Each template must carry a MotorbikeController, since the handle and the free ride below are
    // both set from it.
    auto* control = bike->get<kits::MotorbikeController>();
    world.bikeControl = *control;
    auto& rider = bike->add<kits::RiderInput>();
    rider.camera = world.chaseCamera;
    if (kits::ChaseCamera* chase = world.chaseCamera.get()) {
        chase->follow(bike);
        // Follow first, then snap, so the camera jumps to the new bike and not to its old target.
        chase->snap();
    }
    watch.setParent(&bike->transform(), false);
    // Puts the watch point exactly on the bike's origin, whatever offset it had before.
    watch.setLocalPosition(Vec3(0));
    if (traffic::TrafficLaneManager* manager = world.city.manager.get()) {
        // Removed before it is added, so that repeated spawns do not leave the same point
        // monitored twice.
        manager->RemoveMonitoredTransform(watch);
        manager->AddMonitoredTransform(watch);
    }
    // The fall callback was set on the old controller and went with it, so the free ride has to
    // hook onto the new one.
    if (FreeRide* ride = world.freeRide.get()) ride->watch(*control);
}

void buildRideScene(engine::Scene& scene, const promo::PromoSettings& settings) {
    RideOptions options;
    options.promoSettings = settings;
    // The result is dropped: if the build fails, the scene simply has no RideDirector to start
    // play.
    buildRideWorld(scene, options);
}

}  // namespace ride
