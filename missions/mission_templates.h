#pragma once
// The fifteen missions as the controller gets them: a template per mission number (its trigger volumes,
// its target vehicle and hidden destination where its row needs them), the routes of the mission cars
// (`waypointCircuit`, objects "WaypointCircuit_0..2"), the helicopter's path (`pathManager`, object
// "PathManager"), the descriptions shown on the assignment panel, and the markers that offer them.
//
// Inside a mission copy the volumes are named "EndPoint", "StartPoint" and "PickPoint_K" (K from 1 in
// route order); the target is child 0 and a hidden destination child 1. Markers are
// "MissionMarker_N" under the object "MissionAssignObj".
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "engine/core/types.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine
namespace kits {
class SplinePath;
class WaypointCircuit;
}  // namespace kits

namespace city {
class CityLayout;
}

namespace missions {

struct MissionSet {
    std::vector<engine::ObjectTemplate> templates;  // by mission number
    std::vector<std::string> descriptions;          // by mission number
    std::vector<engine::Ref<kits::WaypointCircuit>> routes;
    engine::Ref<kits::SplinePath> helicopterPath;
    engine::Ref<engine::SceneObject> markers;  // "MissionAssignObj"
};

// Builds the routes, the path and the markers into the scene and returns them with the templates. The
// city's roads must be built (points are lifted onto the "Road" surface below them).
MissionSet buildMissions(engine::Scene& scene, const city::CityLayout& layout);

// The road surface below a point (the point at its height), or the point itself with no road below.
engine::Vec3 onRoadSurface(engine::Scene& scene, engine::Vec3 point);

// The descriptions of the assignment panel, by mission number.
const std::vector<std::string>& missionDescriptions();

}  // namespace missions
