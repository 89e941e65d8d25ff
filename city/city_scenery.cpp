/*
 * Turns the layout into road, ground and navigation geometry. The roads' picture and collider
 * share one set of triangles, and the navigation mesh comes from the same generator, limited to
 * the block asked for; the ground is a separate grid laid just below. Where a visual and a
 * collider use the same lists, the visual must be built first, because the collider then takes the
 * lists over by move.
 */
#include "city/city_scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "city/city_layout.h"
#include "city/mesh_builder.h"
#include "city/road_surfaces.h"
#include "city/traffic_layers.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::Vec3;

engine::Ref<engine::SceneObject> buildRoadSurfaces(engine::Scene& scene, const CityLayout& layout) {
    RoadTriangles triangles = roadTriangles(layout, JunctionBlock::whole(layout));
    engine::SceneObject& roads = scene.createObject("Roads");
    roads.setLayer(engine::Layers::kRoad);
    roads
        .add<engine::MeshVisual>(
            engine::Mesh::fromTriangles("roads", triangles.vertices, triangles.indices),
            std::make_shared<engine::Material>("Asphalt", engine::Color{0.22f, 0.22f, 0.24f, 1}))
        .setCastsShadows(false);  // flat: nothing to cast
    roads.add<engine::MeshCollider>(std::move(triangles.vertices), std::move(triangles.indices));
    return roads;
}

namespace {

// Appends a flat rectangle at y = 0 split into squares of at most `cell` metres, facing up: rays against
// one huge triangle pair miss it here and there.
void addGroundRectangle(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices, float x0, float x1,
                        float z0, float z1, float cell) {
    // Rounds up so that no cell is longer than asked: 250 m at a cell of 100 gives 3 cells of 83.3
    // m. The minimum of one keeps the divisions below from dividing by zero.
    const int cellsX = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)));
    const int cellsZ = std::max(1, static_cast<int>(std::ceil((z1 - z0) / cell)));
    // Indices count from the vertices already there, so a second rectangle can be appended to the
    // same lists.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            vertices.push_back({x0 + (x1 - x0) * static_cast<float>(x) / static_cast<float>(cellsX), 0,
                                z0 + (z1 - z0) * static_cast<float>(z) / static_cast<float>(cellsZ)});
        }
    }
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cellsZ); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cellsX); ++x) {
            // A row holds one vertex more than it has cells: with 3 cells, row is 4 and the cell
            // at x = 1, z = 2 starts at base + 9. This corner order makes the normal point to +Y.
            const std::uint32_t a = base + z * row + x;
            indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
}

}  // namespace

void buildGround(engine::Scene& scene, const CityLayout& layout) {
    const float margin = layout.spacing();
    const float x0 = -margin, x1 = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + margin;
    const float z0 = -margin, z1 = static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() + margin;
    // The width is junctionsX + 1 spacings, as there is a margin on either side, so the cell comes
    // out as one spacing: 5 junctions 100 m apart span -100 to 500, and 600 / 6 = 100.
    const float cell = (x1 - x0) / static_cast<float>(layout.junctionsX() + 1);
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    if (layout.river()) {  // the river's bed and banks are the river's own (city/river.h)
        addGroundRectangle(vertices, indices, x0, x1, z0, layout.riverSouthBankZ(), cell);
        addGroundRectangle(vertices, indices, x0, x1, layout.riverNorthBankZ(), z1, cell);
    } else {
        addGroundRectangle(vertices, indices, x0, x1, z0, z1, cell);
    }
    engine::SceneObject& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -kGroundBelowRoad, 0});
    std::vector<engine::Vec2> uvs;  // the grass texture repeats every 8 m
    // Taken from the position and not from the cell, so the pattern runs on unbroken from square
    // to square and on both banks of a river.
    for (const Vec3& v : vertices) uvs.push_back({v.x / 8, v.z / 8});
    ground
        .add<engine::MeshVisual>(
            engine::Mesh::fromTriangles("ground", vertices, indices, std::move(uvs)),
            std::make_shared<engine::Material>("Grass", engine::Color{0.33f, 0.5f, 0.28f, 1}))
        .setCastsShadows(false);
    ground.add<engine::MeshCollider>(std::move(vertices), std::move(indices));
}

int buildRoadNavigation(engine::Scene& scene, const CityLayout& layout, const JunctionBlock& block,
                        const std::filesystem::path& cacheFile) {
    const RoadTriangles triangles = roadTriangles(layout, block);
    engine::Result<engine::NavMesh> mesh =
        cacheFile.empty() ? engine::NavMesh::build(triangles.vertices, triangles.indices)
                          : engine::loadOrBuildNavMesh(cacheFile, triangles.vertices, triangles.indices);
    if (!mesh) {
        engine::Log::error(mesh.detail() + "; the navigation mesh is empty and its queries fail");
        // Setting an empty mesh replaces whatever was there, so a failed build leaves no earlier
        // mesh in use.
        engine::SceneNavigation::of(scene).setMesh({});
        return 0;
    }
    // Read before the move below takes the mesh away.
    const int polygons = static_cast<int>(mesh->polygonCount());
    engine::SceneNavigation::of(scene).setMesh(std::move(*mesh));
    return polygons;
}

}  // namespace city
