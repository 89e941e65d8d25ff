/*
 * Raises buildings as scaled unit boxes, by two routes that share placeBuilding. buildBuildings
 * walks the junction grid and draws heights from a generator of its own. raiseLotBuildings cuts a
 * lot into cells and passes each one it keeps to dressedBuilding, which adds the facade, the roof
 * and sometimes a box on top. Those two draw from the dressing context's random stream, so adding
 * or reordering a draw there changes what a seed gives from that point on.
 */
#include "city/buildings.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "city/city_dressing.h"
#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "city/facade_textures.h"
#include "city/mesh_builder.h"
#include "city/traffic_layers.h"
#include "engine/core/random_draw.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::Color;
using engine::Material;
using engine::SceneObject;
using engine::Vec3;

engine::SceneObject& placeBuilding(engine::Scene& scene, engine::Transform* parent, const Vec3& foot,
                                   const Vec3& size, std::shared_ptr<Material> look) {
    SceneObject& b = scene.createObject("Building", parent);
    b.setLayer(TrafficLayers::kObstacle);
    // The box is centred on its origin, so it is lifted by half its height: a 12 metre building on
    // ground at 0 has its centre at y = 6.
    b.transform().setPosition(foot + Vec3(0, size.y / 2, 0));
    b.transform().setLocalScale(size);
    b.add<engine::MeshVisual>(unitBoxMesh(), std::move(look));
    // One unit, because the transform's scale already brings the box to `size`.
    b.add<engine::BoxCollider>(Vec3(1));
    return b;
}

void buildBuildings(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed) {
    // CityLayout seeds its generator with the bare seed; the XOR keeps the heights from following
    // the same sequence as the junction offsets.
    std::mt19937_64 random(seed ^ 0xb5ad4eceda1ce2a9ull);
    auto concrete = std::make_shared<Material>("Concrete", Color{0.7f, 0.68f, 0.64f, 1});
    // Kept off the roads by a pavement and by how far a junction may sit off the grid.
    const float footprint = layout.spacing() - 2 * (CityLayout::kRoadHalfWidth + 5) -
                            2 * layout.spacing() * CityLayout::kJitterShareOfSpacing;
    // At a spacing of 100 the footprint is 100 - 24 - 6 = 70 metres, and at the smallest spacing,
    // 40, it is still 13.6.
    for (int z = 0; z + 1 < layout.junctionsZ(); ++z) {
        if (layout.river() && z == layout.river()->southRow) continue;  // the river's blocks
        for (int x = 0; x + 1 < layout.junctionsX(); ++x) {
            const Vec3 centre = (layout.junction(layout.junctionIndex(x, z)) +
                                 layout.junction(layout.junctionIndex(x + 1, z)) +
                                 layout.junction(layout.junctionIndex(x, z + 1)) +
                                 layout.junction(layout.junctionIndex(x + 1, z + 1))) *
                                0.25f;
            const float height = engine::drawReal(random, 3, 12) * 3;
            placeBuilding(scene, nullptr, centre, {footprint, height, footprint}, concrete);
        }
    }
}

namespace {

constexpr float kKerb = CityDressingLevels::kKerb;

// A dressed building: walls of a random colour and window front, a roof, and often a box on the roof.
void dressedBuilding(DressingContext& dressing, const Vec3& base, float width, float depth, int storeys) {
    auto& random = dressing.random;
    engine::Transform* parent = &dressing.root().transform();
    const FacadeStyle style = static_cast<FacadeStyle>(engine::drawInt(random, 0, kFacadeStyles));
    static constexpr std::array<Color, 10> kWalls{{{0.95f, 0.9f, 0.8f, 1},
                                                   {0.85f, 0.55f, 0.42f, 1},
                                                   {0.75f, 0.77f, 0.8f, 1},
                                                   {0.68f, 0.8f, 0.9f, 1},
                                                   {0.9f, 0.8f, 0.6f, 1},
                                                   {1, 1, 1, 1},
                                                   {0.72f, 0.38f, 0.3f, 1},
                                                   {0.75f, 0.85f, 0.72f, 1},
                                                   {0.6f, 0.62f, 0.66f, 1},
                                                   {0.95f, 0.78f, 0.7f, 1}}};
    // Relies on drawInt leaving out its upper bound, as the ten colours have indices 0 to 9.
    const Color wall = kWalls[engine::drawInt(random, 0, static_cast<int>(kWalls.size()))];
    const float height = static_cast<float>(storeys) * FacadeTile::kFloorMetres;
    auto look = std::make_shared<Material>("Facade", wall);
    look->texture = facadeTexture(style);
    // One scale serves all four walls, so the horizontal repeat uses the mean of width and depth:
    // a 20 by 30 metre building is tiled as if each side were 25.
    look->textureScale = {(width + depth) / 2 / (FacadeTile::kBayMetres * FacadeTile::kBays),
                          static_cast<float>(storeys) / FacadeTile::kFloors};
    placeBuilding(dressing.scene, parent, base, {width, height, depth}, look);
    SceneObject& roof = dressing.scene.createObject("Roof", parent);
    roof.setLayer(TrafficLayers::kObstacle);
    roof.transform().setPosition(base + Vec3(0, height + 0.25f, 0));
    roof.transform().setLocalScale({width + 0.4f, 0.5f, depth + 0.4f});
    roof.add<engine::MeshVisual>(dressing.looks.box, dressing.looks.roof);
    if (chance(random, 0.6f)) {  // a stair house or plant room on the roof
        SceneObject& box = dressing.scene.createObject("RoofBox", parent);
        box.setLayer(TrafficLayers::kObstacle);
        const Vec3 size{width * uniform(random, 0.2f, 0.4f), uniform(random, 1.8f, 3.2f),
                        depth * uniform(random, 0.2f, 0.4f)};
        // The box stays inside the walls: half its largest share is 0.2 and the largest shift is
        // 0.2, so it reaches at most 0.4 of the width from the middle, and the wall is at 0.5.
        box.transform().setPosition(base + Vec3{uniform(random, -0.2f, 0.2f) * width,
                                                height + 0.5f + size.y / 2,
                                                uniform(random, -0.2f, 0.2f) * depth});
        box.transform().setLocalScale(size);
        box.add<engine::MeshVisual>(dressing.looks.box, dressing.looks.rooftop);
    }
    ++dressing.out.buildings;
}

}  // namespace

void raiseLotBuildings(DressingContext& dressing, const Lot& lot, float downtown) {
    auto& random = dressing.random;
    const float x0 = lot.x0, z0 = lot.z0;
    // A lot 70 metres wide gives 2 or 3 columns (70 / 34 = 2.06, 70 / 18 = 3.89). The lower clamp
    // keeps a narrow lot from dividing by zero below.
    const int cols = std::clamp(static_cast<int>(lot.width() / uniform(random, 18, 34)), 1, 4);
    const int rows = std::clamp(static_cast<int>(lot.depth() / uniform(random, 18, 34)), 1, 4);
    const float cw = lot.width() / static_cast<float>(cols), cd = lot.depth() / static_cast<float>(rows);
    for (int i = 0; i < cols; ++i) {
        for (int k = 0; k < rows; ++k) {
            if (cols * rows > 2 && chance(random, 0.08f)) continue;  // a courtyard
            // At most 94% of a cell is filled, so neighbours keep a gap of at least 6% of a cell.
            const float w = cw * uniform(random, 0.72f, 0.94f), d = cd * uniform(random, 0.72f, 0.94f);
            const Vec3 base{x0 + cw * (static_cast<float>(i) + 0.5f), kKerb + 0.01f,
                            z0 + cd * (static_cast<float>(k) + 0.5f)};
            float storeys = uniform(random, 2.5f, 6.5f);
            // Squaring gathers the height at the centre: downtown 0.5 adds only a quarter of the
            // draw. At downtown 1 the sum runs from 4.5 to 24.5, and a tower of 24.5 * 1.8 = 44.1
            // is cut to 32 below.
            storeys += downtown * downtown * uniform(random, 2, 18);
            if (chance(random, 0.06f)) storeys *= 1.8f;  // a tower
            dressedBuilding(dressing, base, w, d, std::clamp(static_cast<int>(storeys), 2, 32));
        }
    }
}

}  // namespace city
