/*
 * Turns a city layout into scene content: road surfaces, the ground beneath them, one building in
 * each block and a navigation mesh over the roads. Each function reads the layout and adds its
 * part to the scene on its own, with no state kept between them. Roads and navigation both take
 * their triangles from roadTriangles, the roads for the whole layout and the navigation for the
 * block of junctions it is given.
 */
#include "scene/city_scenery.h"

#include <random>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "scene/city_layout.h"
#include "scene/road_surfaces.h"
#include "scene/traffic_layers.h"

namespace scene {

using engine::Vec3;

engine::Ref<engine::SceneObject> buildRoadSurfaces(engine::Scene& scene, const CityLayout& layout) {
    RoadTriangles triangles = roadTriangles(layout, JunctionBlock::whole(layout));
    engine::SceneObject& roads = scene.createObject("Roads");
    roads.setLayer(engine::Layers::kRoad);
    roads.add<engine::MeshVisual>(
        engine::Mesh::fromTriangles("roads", triangles.vertices, triangles.indices),
        std::make_shared<engine::Material>("Asphalt", engine::Color{0.22f, 0.22f, 0.24f, 1}));
    // The lists are moved into the collider, so this has to come after the visual mesh has been
    // made from them.
    roads.add<engine::MeshCollider>(std::move(triangles.vertices), std::move(triangles.indices));
    return roads;
}

void buildGround(engine::Scene& scene, const CityLayout& layout) {
    // The ground reaches one block past the outer junctions on every side. With 5 junctions 100
    // apart the width is 4 * 100 + 2 * 100 = 600 and the centre lies at 600 / 2 - 100 = 200, the
    // middle of the grid. The collider then has 5 + 1 = 6 squares along that side, each 100 wide.
    const float margin = layout.spacing();
    const float width = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + 2 * margin;
    const float depth = static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() + 2 * margin;
    engine::SceneObject& ground = scene.createObject("Ground");
    ground.transform().setPosition({width / 2 - margin, -kGroundBelowRoad, depth / 2 - margin});
    ground.add<engine::MeshVisual>(
        engine::planeMesh(width, depth),
        std::make_shared<engine::Material>("Grass", engine::Color{0.33f, 0.5f, 0.28f, 1}));
    // Triangles, one square per block: rays against one huge box shape miss it here and there.
    const int cellsX = layout.junctionsX() + 1, cellsZ = layout.junctionsZ() + 1;
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (int z = 0; z <= cellsZ; ++z) {
        for (int x = 0; x <= cellsX; ++x) {
            // Vertices are relative to the ground object, which sits at the centre, so they run
            // from minus half the width to plus half.
            vertices.push_back({width * (static_cast<float>(x) / cellsX - 0.5f), 0,
                                depth * (static_cast<float>(z) / cellsZ - 0.5f)});
        }
    }
    // A row holds one more vertex than it has squares, and the indices below step by this number
    // to reach the next row.
    const auto row = static_cast<std::uint32_t>(cellsX + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cellsZ); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cellsX); ++x) {
            const std::uint32_t a = z * row + x;
            // Two triangles a square, both wound so that their normals point up. With 6 squares in
            // a row, row is 7 and the first square gives 0, 7, 8 and 0, 8, 1.
            indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    ground.add<engine::MeshCollider>(std::move(vertices), std::move(indices));
}

void buildBuildings(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed) {
    // Mixing a constant into the seed gives a different sequence from a generator started with the
    // plain seed, yet the same heights each time for one seed.
    std::mt19937_64 random(seed ^ 0xb5ad4eceda1ce2a9ull);
    std::uniform_real_distribution<float> storeys(3, 12);
    auto box = engine::boxMesh(Vec3(1));
    auto concrete = std::make_shared<engine::Material>("Concrete", engine::Color{0.7f, 0.68f, 0.64f, 1});
    // Kept off the roads by a pavement and by how far a junction may sit off the grid.
    const float footprint = layout.spacing() - 2 * (CityLayout::kRoadHalfWidth + 5) -
                            2 * layout.spacing() * CityLayout::kJitterShareOfSpacing;
    // Blocks lie between junctions, so both loops stop one short: 5 by 4 junctions give 4 * 3 = 12
    // buildings, and a single row gives none.
    for (int z = 0; z + 1 < layout.junctionsZ(); ++z) {
        for (int x = 0; x + 1 < layout.junctionsX(); ++x) {
            const Vec3 centre = (layout.junction(layout.junctionIndex(x, z)) +
                                 layout.junction(layout.junctionIndex(x + 1, z)) +
                                 layout.junction(layout.junctionIndex(x, z + 1)) +
                                 layout.junction(layout.junctionIndex(x + 1, z + 1))) *
                                0.25f;
            // Three to twelve storeys of 3 units each, so a height between 9 and 36.
            const float height = storeys(random) * 3;
            engine::SceneObject& building = scene.createObject("Building");
            building.setLayer(TrafficLayers::kObstacle);
            // Junctions lie at height 0, so lifting the box by half its height stands its base on
            // that level.
            building.transform().setPosition(centre + Vec3(0, height / 2, 0));
            building.transform().setLocalScale({footprint, height, footprint});
            building.add<engine::MeshVisual>(box, concrete);
            building.add<engine::BoxCollider>(Vec3(1));
        }
    }
}

int buildRoadNavigation(engine::Scene& scene, const CityLayout& layout, const JunctionBlock& block) {
    const RoadTriangles triangles = roadTriangles(layout, block);
    engine::NavMesh mesh = engine::NavMesh::build(triangles.vertices, triangles.indices);
    // Read before the mesh is moved away on the next line, after which its contents can no longer
    // be counted on.
    const int polygons = static_cast<int>(mesh.polygonCount());
    engine::SceneNavigation::of(scene).setMesh(std::move(mesh));
    return polygons;
}

}  // namespace scene
