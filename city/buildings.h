#pragma once
// The city's buildings, all raised by one builder (placeBuilding): a scaled unit box on the "Obstacle"
// layer with a box collider. The plain city (buildCity with buildings on, as the traffic simulator
// uses) stands one concrete block on each junction block; the dressed city fills each block's lot with
// a grid of buildings of varied footprints, heights, walls and window fronts, with roofs.
#include <cstdint>
#include <memory>

#include "engine/core/types.h"

namespace engine {
class Material;
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace city {

class CityLayout;
struct DressingContext;

// The flat ground a block leaves for buildings or a park: x0..x1 by z0..z1, metres.
struct Lot {
    float x0, x1, z0, z1;
    float width() const { return x1 - x0; }
    float depth() const { return z1 - z0; }
};

// One building "Building" of that full size (metres) standing on `foot` (the middle of its base).
engine::SceneObject& placeBuilding(engine::Scene& scene, engine::Transform* parent, const engine::Vec3& foot,
                                   const engine::Vec3& size, std::shared_ptr<engine::Material> look);

// The plain city's buildings: a concrete block in the middle of every block off the river.
void buildBuildings(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed);

// The dressed buildings of one lot, taller towards the city's centre (downtown: 1 there, 0 at the
// edge), with the odd courtyard and tower.
void raiseLotBuildings(DressingContext& dressing, const Lot& lot, float downtown);

}  // namespace city
