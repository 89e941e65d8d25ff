/*
 * Checks the options, then assembles the layout, lanes, road surfaces, ground, plain buildings and
 * traffic manager in one scene. The layout, with its river if there is one, is finished first
 * because the later steps read it. Scene objects are then made inside one creation batch, in which
 * the lane network's map is moved into the manager, so after that the map is reached through the
 * manager alone. Navigation and the debug check of the lanes come once the batch has closed.
 */
#include "city/city_builder.h"

#include <sstream>

#include "city/buildings.h"
#include "city/city_scenery.h"
#include "city/lane_network.h"
#include "city/road_surfaces.h"
#include "city/traffic_effects.h"
#include "city/traffic_layers.h"
#include "city/traffic_sounds.h"
#include "city/vehicle_templates.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "traffic/network_check.h"
#include "traffic/traffic_lane_manager.h"

namespace city {

namespace {

// Integers arrive as doubles but print without decimals, so one junction across reads "junctions
// across is 1; give 2 to 160".
std::string outOfRange(const char* what, double value, double low, double high) {
    std::ostringstream text;
    text << what << " is " << value << "; give " << low << " to " << high;
    return text.str();
}

void setUpManager(traffic::TrafficLaneManager& manager, LaneNetwork& network, const TrafficEffects& effects,
                  engine::SceneObject& hitSource) {
    // The map is moved, not copied: `network.map` must not be read after this call. It becomes map
    // 0 because the manager is new and its list is still empty.
    manager.TrafficData.push_back(std::move(network.map));
    manager.CarTemplates = makeVehicleTemplates(hornClip(), burningClip());
    // The manager's layer fields are bit masks, while the layer constants are bit numbers, hence
    // the shifts.
    manager.RoadLayer = 1u << engine::Layers::kRoad;
    manager.PlayerLayer = 1u << TrafficLayers::kPlayer;
    manager.AILayer = 1u << TrafficLayers::kAI;
    // What a vehicle driving itself back steers round: buildings and props, other vehicles, the bike.
    manager.ObstacleLayer = (1u << TrafficLayers::kObstacle) | manager.AILayer | manager.PlayerLayer;
    manager.HitParticle = effects.spark;
    manager.SmokeParticlesTemplate = effects.smoke;
    manager.FireParticlesTemplate = effects.fire;
    manager.ExplosionParticlesTemplate = effects.explosion;
    manager.BurntMaterial = effects.burnt;
    manager.BigHitSound = bigHitClip();
    manager.SmallHitSound = smallHitClip();
    auto& source = hitSource.add<engine::SoundEmitter>();
    source.setSpatial(true);
    manager.HitSource = source;
}

}  // namespace

std::optional<std::string> cityOptionsError(const CityOptions& o) {
    if (o.junctionsX < CityLayout::kMinJunctions || o.junctionsX > CityLayout::kMaxJunctions) {
        return outOfRange("junctions across", o.junctionsX, CityLayout::kMinJunctions,
                          CityLayout::kMaxJunctions);
    }
    if (o.junctionsZ < CityLayout::kMinJunctions || o.junctionsZ > CityLayout::kMaxJunctions) {
        return outOfRange("junctions along", o.junctionsZ, CityLayout::kMinJunctions,
                          CityLayout::kMaxJunctions);
    }
    // Written as a negated range so that a NaN spacing is refused too: every comparison with NaN
    // is false, and `spacing < min || spacing > max` would let it through.
    if (!(o.spacing >= CityLayout::kMinSpacing && o.spacing <= CityLayout::kMaxSpacing)) {
        return outOfRange("junction spacing", o.spacing, CityLayout::kMinSpacing, CityLayout::kMaxSpacing);
    }
    // Comes after the grid and spacing checks because the river's limits are worked out from those
    // values.
    if (o.river) {
        if (const auto error = CityLayout::riverError(*o.river, o.junctionsX, o.junctionsZ, o.spacing))
            return std::string(*error);
    }
    if (o.navigationJunctions < 1 || o.navigationJunctions > CityLayout::kMaxJunctions) {
        return outOfRange("navigation junctions", o.navigationJunctions, 1, CityLayout::kMaxJunctions);
    }
    return std::nullopt;
}

City buildCity(engine::Scene& scene, const CityOptions& options) {
    if (const auto error = cityOptionsError(options)) {
        engine::Log::error(std::string("city: ") + *error);
        // The empty City has no manager, so built() is false; callers can tell failure by that.
        return {};
    }
    TrafficLayers::applyTo(scene);
    City city;
    city.layout.emplace(options.junctionsX, options.junctionsZ, options.spacing, options.seed);
    // Must come before anything reads the layout: neighbour() drops the arms the river cuts, and
    // lanes built earlier would run across the water where no bridge is.
    if (options.river) city.layout->setRiver(*options.river);
    const CityLayout& layout = *city.layout;
    city.loop = MonitorLoop::aroundCentre(layout);

    // One batch: every creation step (the curves' caches, the manager's spark pool, the vehicles'
    // reference data) runs once everything it reads has been set.
    scene.beginCreationBatch();
    LaneNetwork network = buildLaneNetwork(scene, layout, options.seed);
    city.laneNetwork = network.root;
    city.ordinaryRoadCount = network.ordinaryRoadCount;
    city.roads = buildRoadSurfaces(scene, layout);
    buildGround(scene, layout);
    if (options.buildings) buildBuildings(scene, layout, options.seed);

    const TrafficEffects effects = makeTrafficEffects();
    engine::SceneObject& hitSource = scene.createObject("HitSource");
    engine::SceneObject& managerObject = scene.createObject("TrafficLaneManager");
    auto& manager = managerObject.add<traffic::TrafficLaneManager>();
    setUpManager(manager, network, effects, hitSource);
    city.manager = manager;
    engine::SceneObject& monitor = scene.createObject("TrafficMonitor");
    monitor.transform().setPosition(city.loop->at(0));
    city.monitoredPoint = monitor;
    scene.endCreationBatch();

    // When this is skipped, navigationPolygons keeps its default of 0.
    if (options.buildNavigation) {
        city.navigationPolygons =
            buildRoadNavigation(scene, layout, JunctionBlock::central(layout, options.navigationJunctions),
                                options.navigationCache);
    }
#ifndef NDEBUG
    // Reads the map from the manager, which has owned it since setUpManager. Faults are only
    // logged; the city is still returned.
    for (const std::string& fault : traffic::FindNetworkFaults(manager.TrafficData.front())) {
        engine::Log::error(std::string("city: lane network: ") + fault);
    }
#endif
    return city;
}

}  // namespace city
