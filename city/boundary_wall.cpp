/*
 * Closes the city in with four stone walls and lays one wide trigger box to catch what falls. Both
 * are laid out from the same outer rectangle, derived from the junction grid. The created objects
 * hang under the dressing root and are recorded in its output.
 */
#include "city/boundary_wall.h"

#include <array>
#include <memory>
#include <utility>

#include "city/city_dressing.h"
#include "city/city_layout.h"
#include "city/city_scenery.h"
#include "city/dressing_context.h"
#include "city/river.h"
#include "city/traffic_layers.h"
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

void buildBoundary(DressingContext& dressing) {
    const CityLayout& layout = dressing.layout;
    // The walls' outer faces stand this far beyond the outermost junctions: with spacing 100 and
    // inset 10, seven junctions give -90 to 690.
    const float margin = layout.spacing() - CityDressingLevels::kBoundaryInset;
    const float x0 = -margin, x1 = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + margin;
    const float z0 = -margin, z1 = static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() + margin;
    const float t = CityDressingLevels::kBoundaryThickness, h = CityDressingLevels::kBoundaryHeight;
    auto stone = std::make_shared<Material>("BoundaryWall", Color{0.62f, 0.6f, 0.56f, 1});
    // Centre and footprint of each side (heights below); the east and west walls cover the corners.
    const std::array<std::pair<Vec3, Vec3>, 4> sides{{
        {{(x0 + x1) / 2, 0, z0 + t / 2}, {x1 - x0 - 2 * t, 0, t}},
        {{(x0 + x1) / 2, 0, z1 - t / 2}, {x1 - x0 - 2 * t, 0, t}},
        {{x0 + t / 2, 0, (z0 + z1) / 2}, {t, 0, z1 - z0}},
        {{x1 - t / 2, 0, (z0 + z1) / 2}, {t, 0, z1 - z0}},
    }};
    // The east and west walls also close the river's ends, down to its bed.
    for (auto [centre, size] : sides) {
        // Only the east and west entries carry t, unchanged, as their x size, so the exact
        // comparison picks them out.
        const bool endsRiver = layout.river() && size.x == t;
        const float foot = endsRiver ? RiverLevels::kBed : -kGroundBelowRoad;
        size.y = h - foot;
        SceneObject& wall = dressing.scene.createObject("BoundaryWall", &dressing.root().transform());
        wall.setLayer(TrafficLayers::kObstacle);
        // Centring on foot plus half the height keeps every wall's top at h however deep it
        // reaches: h 3 and foot -1 give height 4, centre 1.
        wall.transform().setPosition(centre + Vec3(0, foot + size.y / 2, 0));
        wall.transform().setLocalScale(size);
        wall.add<engine::MeshVisual>(dressing.looks.box, stone);
        // A unit box, because the wall's size is already in the transform's scale.
        wall.add<engine::BoxCollider>(Vec3(1));
        dressing.out.boundary.emplace_back(wall);
    }

    const float top = CityDressingLevels::kFallCatcherTop, depth = CityDressingLevels::kFallCatcherDepth;
    SceneObject& catcher = dressing.scene.createObject("FallCatcher", &dressing.root().transform());
    catcher.setTag("Respawn");
    // Lowered by half the depth so that the box's upper face lies at top.
    catcher.transform().setPosition({(x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2});
    // Wider than the walls: a bike thrown over a wall still lands in it.
    catcher
        .add<engine::BoxCollider>(Vec3(x1 - x0 + 2 * layout.spacing(), depth, z1 - z0 + 2 * layout.spacing()))
        .setTrigger(true);
    dressing.out.fallCatcher = catcher;
}

}  // namespace city
