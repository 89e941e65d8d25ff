#pragma once
// The river of a city laid out with one (CityLayout::river): its bed and stone banks, the water
// surface and the water volume ("Water", a trigger tagged "Respawn" from the bed to just below road
// level, over the whole channel), a bridge on every bridge column (deck, parapets, piers; the road and
// its lanes on top are the city's own), and six respawn points "Respawn_1".."Respawn_6" on the bank
// roads, each on a lane and facing along it.
#include <memory>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class Material;
class Scene;
class SceneObject;
}  // namespace engine

namespace city {

class CityLayout;

struct RiverLevels {
    static constexpr float kWater = -1.2f;         // metres: the water's surface
    static constexpr float kBed = -4;              // metres: the channel's floor
    static constexpr float kVolumeTop = -0.6f;     // metres: top of the water volume, below the bridges
    static constexpr float kRespawnHeight = 0.4f;  // metres above the road of a respawn point
};

struct RiverWorld {
    engine::Ref<engine::SceneObject> root;            // "River"
    engine::Ref<engine::SceneObject> water;           // "Water"
    std::shared_ptr<engine::Material> waterMaterial;  // scrolled by the moving water
    std::vector<engine::Ref<engine::SceneObject>> bridges;
    std::vector<engine::Ref<engine::SceneObject>> respawnPoints;  // Respawn_1 ..
};

inline constexpr int kRespawnPoints = 6;

// Builds the river into the scene; nothing (and an error line) for a layout without a river.
RiverWorld buildRiver(engine::Scene& scene, const CityLayout& layout);

}  // namespace city
