#include "city/city_dressing.h"

#include <array>

#include "city/block_lots.h"
#include "city/block_plan.h"
#include "city/boundary_wall.h"
#include "city/city_layout.h"
#include "city/city_props.h"
#include "city/dressing_context.h"
#include "city/lane_markings.h"
#include "city/pavements.h"
#include "city/street_furniture.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace city {

using engine::Vec3;

namespace {

constexpr float kReach = CityLayout::kJunctionReach;
constexpr float kHalf = CityLayout::kRoadHalfWidth;

}  // namespace

bool DressingLayers::name() {
    const auto named = [](int layer, const char* text) {
        return engine::Layers::name(layer) == text || engine::Layers::setName(layer, text);
    };
    const bool props = named(kProps, kPropsName);
    return named(kCameraBlock, kCameraBlockName) && props;
}

void DressingLayers::applyTo(engine::Scene& scene) {
    name();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(scene);
    for (int layer = 0; layer < 32; ++layer) physics.setLayersCollide(kCameraBlock, layer, false);
}

std::vector<Vec3> blockOutline(const CityLayout& layout, int x, int z, float inset) {
    using A = CityLayout::Arm;
    // Corners in order round the block, each with the arm it is reached along and the arm it leaves by.
    struct Corner {
        int x, z;
        A in, out;
    };
    const std::array<Corner, 4> corners{{{x, z, CityLayout::kNorth, CityLayout::kEast},
                                         {x + 1, z, CityLayout::kWest, CityLayout::kNorth},
                                         {x + 1, z + 1, CityLayout::kSouth, CityLayout::kWest},
                                         {x, z + 1, CityLayout::kEast, CityLayout::kSouth}}};
    std::vector<Vec3> outline;
    const float along = kReach + inset * 0.5f, across = kHalf + inset;
    for (const Corner& c : corners) {
        const int j = layout.junctionIndex(c.x, c.z);
        const Vec3 centre = layout.junction(j);
        const Vec3 a = layout.armDirection(j, c.in), b = layout.armDirection(j, c.out);
        // Across a road means square to it, as its surface is laid: the arms of a junction off the
        // grid are not quite square to each other, and stepping along the other arm leaves a sliver
        // of grass between kerb and asphalt (or a kerb on the road).
        const auto square = [](const Vec3& road, const Vec3& towards) {
            const Vec3 r = rightOf(road);
            return glm::dot(r, towards) >= 0 ? r : -r;
        };
        // First the point on the road along `in`, then the one on the road along `out`.
        outline.push_back(centre + a * along + square(a, b) * across);
        outline.push_back(centre + b * along + square(b, a) * across);
    }
    return outline;
}

CityDressing dressCity(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed) {
    DressingLayers::applyTo(scene);
    DressingContext dressing(scene, layout, seed);
    dressing.out.root = scene.createObject("CityDressing");
    // One random stream drawn in this order of parts: reordering them dresses a seed differently.
    const BlockPlan plan = planBlocks(layout, dressing.random);
    buildPavements(dressing, plan);
    buildLaneMarkings(dressing);
    buildStreetFurniture(dressing);
    dressBlockLots(dressing, plan);
    buildProps(dressing, plan);
    buildBoundary(dressing);
    return dressing.out;
}

}  // namespace city
