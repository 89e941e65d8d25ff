#pragma once
// The city with its traffic, in one call: the lane network of a junction grid, the road surfaces (the
// "Road" layer collider and its picture), the ground and the buildings round them, the navigation mesh
// of the roads, the traffic layers, the vehicle and effect templates, the sounds, and the one traffic
// manager holding all of it as map 0. The traffic is not started: the caller makes map 0 active and
// adds its monitored transform, as the game does when play begins.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "city/city_layout.h"
#include "city/monitor_loop.h"
#include "engine/core/handle.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
namespace traffic {
class TrafficLaneManager;
}

namespace city {

struct CityOptions {
    int junctionsX = 7;  // CityLayout::kMinJunctions .. kMaxJunctions
    int junctionsZ = 7;
    float spacing = 100;  // metres between neighbouring junctions, kMinSpacing .. kMaxSpacing
    std::uint64_t seed = 1;
    bool buildNavigation = true;
    // The navigation mesh covers at most this many junctions per side, round the grid's centre (where
    // the monitored loop runs): only knocked vehicles use it, and one mesh over a very large grid
    // takes more memory and time than it is worth. 1 .. CityLayout::kMaxJunctions.
    int navigationJunctions = 16;
    // A file the navigation mesh is kept in between runs (read when it holds this city's mesh, else
    // written); empty: built every time. The game keeps it in its data folder's cache.
    std::filesystem::path navigationCache;
    bool buildings = true;
    // A river between two junction rows with its bridges (CityLayout::River); none by default. The
    // water, bridges and respawn points themselves are the river's own (city/river.h).
    std::optional<CityLayout::River> river;
};

// Why the options cannot make a city, or nothing when they can.
std::optional<std::string> cityOptionsError(const CityOptions& options);

struct City {
    engine::Ref<traffic::TrafficLaneManager> manager;  // on the object "TrafficLaneManager"
    engine::Ref<engine::SceneObject> monitoredPoint;   // "TrafficMonitor": the bike's stand-in
    engine::Ref<engine::SceneObject> roads;            // "Roads": the road collider and picture
    engine::Ref<engine::SceneObject> laneNetwork;      // "LaneNetwork": the road and lane objects
    std::optional<CityLayout> layout;
    std::optional<MonitorLoop> loop;  // round the blocks at the centre
    int ordinaryRoadCount = 0;        // map roads below this index are ordinary, the rest junctions
    int navigationPolygons = 0;       // 0 when the navigation mesh was not built

    bool built() const { return static_cast<bool>(manager); }
};

// Builds the city into the scene. Bad options build nothing: an error line, and an empty result.
// Builds made without NDEBUG check the lane network and write one error line per fault.
City buildCity(engine::Scene& scene, const CityOptions& options = {});

}  // namespace city
