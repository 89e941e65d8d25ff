#pragma once
// What makes the traffic's city look like one, all from the seed: a raised pavement with kerbs round
// every block, lawns, buildings of varied footprints, heights, colours and window fronts (a few blocks
// are parks instead), lane markings, street lamps and trees along the roads, ramps, and the
// freeze-until-hit props (cones, barriers, crates) under one "Props" object. A city with a river gets
// promenades on both banks, with ramps that launch into the water. A stone wall round the edge of the
// ground keeps a rider from riding off the world.
//
// Shared meshes and one texture per kind of surface keep the draw calls few: the renderer draws every
// copy of a mesh with one texture in one instanced call, and the pavements, lawns and markings are one
// merged mesh each.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace city {

class CityLayout;

struct DressingLayers {
    // Small things drawn only near the camera (lamps, trees, props); buildings stay on "Obstacle".
    static constexpr int kProps = 11;
    static constexpr const char* kPropsName = "Props";
    // What only the chase camera stops at (tree crowns, lamp heads): nothing collides with it and
    // the default casts leave it out, so it neither blocks a body nor hides the ground from a ray.
    static constexpr int kCameraBlock = 12;
    static constexpr const char* kCameraBlockName = "CameraBlock";
    // Names the layers (again is harmless); false when a name is taken elsewhere.
    static bool name();
    // Takes kCameraBlock out of every collision in the scene's physics world.
    static void applyTo(engine::Scene& scene);
};

struct CityDressingLevels {
    static constexpr float kKerb = 0.14f;           // metres: pavement top above the road
    static constexpr float kPavementWidth = 4.5f;   // metres from the kerb to a block's lawn or buildings
    static constexpr float kBoundaryHeight = 1.6f;  // metres: the wall round the ground, over a bike's seat
    static constexpr float kBoundaryThickness = 3;  // metres: thick enough that a boosted bike cannot pass
    static constexpr float kBoundaryInset = 2;      // metres from the ground's edge to the wall's outer face
    static constexpr float kFallCatcherTop = -12;   // metres: the catcher's top, well under the river bed
    static constexpr float kFallCatcherDepth = 40;  // metres: deep enough that no fall steps over it
};

struct CityDressing {
    engine::Ref<engine::SceneObject> root;   // "CityDressing"
    engine::Ref<engine::SceneObject> props;  // "Props": every freeze-until-hit prop below it
    std::vector<engine::Ref<engine::SceneObject>> ramps;
    std::vector<engine::Ref<engine::SceneObject>> boundary;  // "BoundaryWall": four walls round the ground
    // "FallCatcher": a volume tagged "Respawn" under the whole world, so a bike pushed through the ground
    // (teleported into a building, squeezed by a car) is respawned as from the water instead of falling
    // for ever.
    engine::Ref<engine::SceneObject> fallCatcher;
    int buildings = 0;
    int lamps = 0;
    int trees = 0;
    int freezeProps = 0;
};

// Dresses the city built on this layout (after city::buildCity with buildings off).
CityDressing dressCity(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed);

// The corners of a block's pavement (its kerb line) between junction columns x, x + 1 and rows z, z + 1,
// in order round it; `inset` metres further in gives the edge of its lawn.
std::vector<engine::Vec3> blockOutline(const CityLayout& layout, int x, int z, float inset = 0);

}  // namespace city
