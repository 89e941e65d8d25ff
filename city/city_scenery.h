#pragma once
// The city's solid world round its lanes: the road and junction surfaces as one collider on the "Road"
// layer with its picture, the ground round them (default layer, a little lower, so a ray that names
// no layer still finds ground beside the road), and the navigation mesh over the roads. The buildings
// are city/buildings.h's.
#include <cstdint>
#include <filesystem>

#include "engine/core/handle.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace city {

class CityLayout;
struct JunctionBlock;

inline constexpr float kGroundBelowRoad = 0.05f;  // metres

// Returns the "Roads" object.
engine::Ref<engine::SceneObject> buildRoadSurfaces(engine::Scene& scene, const CityLayout& layout);
void buildGround(engine::Scene& scene, const CityLayout& layout);
// Builds the navigation mesh of the block's roads into the scene's navigation; its polygon count
// (0, with an error line, when it failed). With a cache file the mesh is read from it when it holds
// this mesh, and written to it when it does not (engine/nav/nav_mesh_cache.h).
int buildRoadNavigation(engine::Scene& scene, const CityLayout& layout, const JunctionBlock& block,
                        const std::filesystem::path& cacheFile = {});

}  // namespace city
