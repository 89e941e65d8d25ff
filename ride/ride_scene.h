#pragma once
// The ride: the dressed city with its river and traffic, the six bikes, the garage stage, the main
// camera with its chase camera and render distances, the sun and the promo banners. The game's own
// controller builds on it: it calls buildRideWorld, keeps the handles, and spawns and replaces the
// bike with spawnBike (or its own CreatePlayer on the same fields).
//
// Play starts at scene start (the RideDirector's hook), not while the scene is built: a scene loader
// runs inside one creation batch, and a template copied there (the bike, the traffic) would not be
// finished until it ends.
//
// Scene names: "MainCamera", "Sun", "position_to_creat" (the spawn point), "TransformForTraffic" (the
// traffic's watch point, on the bike), "GarageObj" with "Turntable" and the display models
// "DummyCar_0".."DummyCar_5" (all hidden), "Water", "Respawn_1".."Respawn_6", "Bridge_K", "Props".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "city/city_builder.h"
#include "city/city_dressing.h"
#include "city/river.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "promo/promo_setup.h"

namespace engine {
class Camera;
class Scene;
class SceneObject;
class TextLabel;
}  // namespace engine
namespace kits {
class ChaseCamera;
class MotorbikeController;
}  // namespace kits
namespace world {
class UnfreezeManager;
}

namespace ride {

class FreeRide;

struct RideOptions {
    std::uint64_t seed = 1;
    int junctions = 7;                   // per side, 4 .. 16 (the river needs two rows and room for bridges)
    int trafficVehicles = 150;           // filled round the bike at start; 0: no traffic
    int bike = 0;                        // spawned at start; -1: none (the game spawns its own)
    bool freeRide = true;                // FreeRide: Escape quits, water respawns, a speed label
    bool promo = true;                   // the promo manager and its banners
    promo::PromoSettings promoSettings;  // from the command line: the promo feed and bundle id
    bool navigation = true;              // the navigation mesh over the roads and bridges
    std::filesystem::path navigationCache;  // where the mesh is kept between runs; empty: built each time
    bool startOnSceneStart = true;  // show the props, spawn `bike` and fill the traffic at scene start
};

struct RideWorld {
    city::City city;
    city::CityDressing dressing;
    city::RiverWorld river;
    std::vector<engine::ObjectTemplate> bikeTemplates;        // Player_to_creat
    std::vector<engine::Ref<engine::SceneObject>> dummyCars;  // DummyCars, hidden
    engine::Ref<engine::SceneObject> garage;                  // GarageObj, hidden
    engine::Ref<engine::SceneObject> spawnPoint;              // position_to_creat
    engine::Ref<engine::SceneObject> mainCamera;
    engine::Ref<engine::Camera> camera;
    engine::Ref<kits::ChaseCamera> chaseCamera;
    engine::Ref<engine::SceneObject> transformForTraffic;  // TransformForTraffic
    engine::Ref<world::UnfreezeManager> unfreezeManager;
    engine::Ref<FreeRide> freeRide;  // empty unless options.freeRide
    engine::ObjectTemplate splash;   // a short burst of spray, removes itself
    // The bike of the moment.
    engine::Ref<engine::SceneObject> bike;
    engine::Ref<kits::MotorbikeController> bikeControl;

    bool built() const { return city.built(); }
};

// The city options of the ride: a junction grid with a river between its middle rows and bridges on
// three columns.
city::CityOptions rideCityOptions(const RideOptions& options);

// Holds the ride's handles for as long as the scene lives (object "Ride"), and starts play at scene
// start when its options say so.
class RideDirector : public engine::Component {
  public:
    RideWorld world;
    RideOptions options;

    void onSceneStart() override;
};

// Builds everything into the scene. The world lives on the "Ride" object's RideDirector and stays valid
// until that object goes (a scene load). Bad options build nothing: an error line, and nullptr.
RideWorld* buildRideWorld(engine::Scene& scene, const RideOptions& options = {});

// Play starts: the props shown, the traffic's map made active, bike `bike` spawned (none for -1) and the
// traffic filled round it to `vehicles`.
void startRide(RideWorld& world, int bike, int vehicles);

// Replaces the bike (if any: the new one stands 1 m above where it was; else at the spawn point, on the
// road up to the first bridge) by a copy of bike `index` (clamped to the templates) in the world's
// default orientation (facing north), with the camera,
// the traffic's watch point and the free ride following it, and the keyboard and gamepad riding it.
void spawnBike(RideWorld& world, int index);

// The scene loader of the program: the ride with the default options, the seed of the run and the
// command line's settings.
void buildRideScene(engine::Scene& scene, const promo::PromoSettings& settings);

}  // namespace ride
