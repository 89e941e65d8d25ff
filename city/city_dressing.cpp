#include "city/city_dressing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>
#include <utility>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "city/city_layout.h"
#include "city/city_scenery.h"
#include "city/facade_textures.h"
#include "city/mesh_builder.h"
#include "city/palette.h"
#include "city/river.h"
#include "city/surface_textures.h"
#include "city/traffic_layers.h"
#include "world/unfreeze_manager.h"
#include "world/unfreeze_on_collision.h"

namespace city {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;
using Random = std::mt19937_64;

namespace {

constexpr float kKerb = CityDressingLevels::kKerb;
constexpr float kPavement = CityDressingLevels::kPavementWidth;
constexpr float kReach = CityLayout::kJunctionReach;
constexpr float kHalf = CityLayout::kRoadHalfWidth;
constexpr float kLampSpacing = 25;        // metres between street lamps along a road
constexpr float kParkShare = 0.15f;       // share of blocks that are parks
constexpr float kMarkingHeight = 0.012f;  // metres above the road: clear of it, below any wheel

float uniform(Random& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}
bool chance(Random& random, float p) {
    return uniform(random, 0, 1) < p;
}
Vec3 lifted(Vec3 p, float y) {
    p.y = y;
    return p;
}

// Keeps the part of a convex polygon on one side of z = limit (below it when keepBelow).
std::vector<Vec3> clipZ(const std::vector<Vec3>& polygon, float limit, bool keepBelow) {
    std::vector<Vec3> out;
    auto inside = [&](const Vec3& p) { return keepBelow ? p.z <= limit : p.z >= limit; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            const float t = (limit - a.z) / (b.z - a.z);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// A collider of the mesh's own triangles on the object.
void addMeshCollider(SceneObject& o, const Mesh& mesh) {
    std::vector<Vec3> positions;
    positions.reserve(mesh.vertices().size());
    for (const auto& v : mesh.vertices()) positions.push_back(v.position);
    o.add<engine::MeshCollider>(std::move(positions), mesh.indices());
}

Vec3 centroid(const std::vector<Vec3>& polygon) {
    Vec3 sum(0);
    for (const Vec3& p : polygon) sum += p;
    return sum / static_cast<float>(polygon.size());
}

// The looks the dressing shares between all its copies.
struct Looks {
    std::shared_ptr<Mesh> box = unitBoxMesh();
    std::shared_ptr<Mesh> lamp, tree, cone, barrier, ramp, crateBox;
    // Lamps, trees, cones and barriers take their colours from the palette: one call each.
    std::shared_ptr<Material> painted = std::make_shared<Material>("Painted", Color{1, 1, 1, 1});
    std::shared_ptr<Material> crate = std::make_shared<Material>("Crate", Color{1, 1, 1, 1});
    std::shared_ptr<Material> rampPaint = std::make_shared<Material>("Ramp", Color{0.95f, 0.75f, 0.1f, 1});
    std::shared_ptr<Material> roof = std::make_shared<Material>("Roof", Color{0.3f, 0.3f, 0.32f, 1});
    std::shared_ptr<Material> rooftop = std::make_shared<Material>("RoofBox", Color{0.55f, 0.55f, 0.57f, 1});

    Looks() {
        crate->texture = crateTexture();
        MeshBuilder crateMesh;  // standing on its object's origin, as every prop does
        crateMesh.addBox({0, 0.5f, 0}, Vec3(1));
        crateBox = crateMesh.build("crate");
        painted->texture = Palette::texture();
        MeshBuilder lampMesh;  // a pole with an arm reaching forward (+Z) over the road, then the light
        lampMesh.paintWith({0.28f, 0.3f, 0.32f, 1});
        lampMesh.addBox({0, 3.2f, 0}, {0.16f, 6.4f, 0.16f});
        lampMesh.addBox({0, 6.35f, 0.8f}, {0.1f, 0.1f, 1.7f});
        lampMesh.paintWith({1, 0.95f, 0.78f, 1});
        lampMesh.addBox({0, 6.22f, 1.55f}, {0.35f, 0.16f, 0.6f});
        lamp = lampMesh.build("street lamp");

        MeshBuilder treeMesh;  // a trunk and a crown of two spheres
        treeMesh.paintWith({0.36f, 0.26f, 0.18f, 1});
        treeMesh.addMesh(*engine::cylinderMesh(0.18f, 2.6f, 8),
                         glm::translate(engine::Mat4(1), Vec3(0, 1.3f, 0)));
        treeMesh.paintWith({0.22f, 0.45f, 0.2f, 1});
        const auto crown = engine::sphereMesh(1.6f, 10, 7);
        treeMesh.addMesh(*crown, glm::translate(engine::Mat4(1), Vec3(0, 3.6f, 0)));
        treeMesh.addMesh(*crown,
                         glm::scale(glm::translate(engine::Mat4(1), Vec3(0.5f, 4.6f, 0.2f)), Vec3(0.7f)));
        tree = treeMesh.build("tree");

        MeshBuilder coneMesh;  // a tapered body on a square foot
        engine::Mesh body = *engine::cylinderMesh(0.17f, 0.62f, 10);
        std::vector<engine::MeshVertex> vertices = body.vertices();
        for (engine::MeshVertex& v : vertices) {
            if (v.position.y > 0) {
                v.position.x *= 0.2f;
                v.position.z *= 0.2f;
            }
        }
        body.setGeometry(vertices, body.indices());
        coneMesh.paintWith({1, 0.42f, 0.08f, 1});
        coneMesh.addMesh(body, glm::translate(engine::Mat4(1), Vec3(0, 0.36f, 0)));
        coneMesh.paintWith({0.12f, 0.12f, 0.12f, 1});
        coneMesh.addBox({0, 0.025f, 0}, {0.42f, 0.05f, 0.42f});
        cone = coneMesh.build("cone");

        MeshBuilder barrierMesh;  // a striped plank on two legs
        barrierMesh.paintWith({0.85f, 0.12f, 0.1f, 1});
        barrierMesh.addBox({0, 0.8f, 0}, {1.6f, 0.25f, 0.08f});
        barrierMesh.paintWith({0.92f, 0.92f, 0.9f, 1});
        for (float x : {-0.7f, 0.7f}) barrierMesh.addBox({x, 0.45f, 0}, {0.08f, 0.9f, 0.5f});
        barrier = barrierMesh.build("barrier");

        // A wedge rising along +Z: 9 m long, 4 m wide, 1.5 m high at its back.
        MeshBuilder rampMesh;
        const float w = 2, l = 9, h = 1.5f;
        rampMesh.addQuad({-w, 0, 0}, {w, 0, 0}, {w, h, l}, {-w, h, l}, {0, l, -h});
        rampMesh.addQuad({-w, 0, l}, {w, 0, l}, {w, h, l}, {-w, h, l}, {0, 0, 1});
        for (float x : {-w, w}) rampMesh.addQuad({x, 0, 0}, {x, 0, l}, {x, h, l}, {x, 0, 0}, {x, 0, 0});
        ramp = rampMesh.build("ramp");
    }
};

struct Dresser {
    engine::Scene& scene;
    const CityLayout& layout;
    Random random;
    Looks looks;
    CityDressing out;
    MeshBuilder pavements;  // parts: 0 paving, 1 kerb stones, 2 lawns
    MeshBuilder markings;
    std::vector<std::vector<Vec3>> promenades;  // lawn-free paved strips by the river

    Dresser(engine::Scene& s, const CityLayout& l, std::uint64_t seed)
        : scene(s), layout(l), random(seed ^ 0x51ed270b27a3c4f1ull) {}

    SceneObject& root() { return *out.root; }

    void slab(const std::vector<Vec3>& polygon) {
        if (polygon.size() < 3) return;
        std::vector<Vec3> top;
        for (const Vec3& p : polygon) top.push_back(lifted(p, kKerb));
        pavements.addPolygonUp(top, 3);
    }
    void kerbs(const std::vector<Vec3>& polygon) {
        if (polygon.size() < 3) return;
        const Vec3 middle = centroid(polygon);
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 a = lifted(polygon[i], 0), b = lifted(polygon[(i + 1) % polygon.size()], 0);
            if (glm::distance(a, b) < 0.01f) continue;
            Vec3 outward = (a + b) * 0.5f - middle;
            outward.y = 0;
            pavements.addQuad(a, b, lifted(b, kKerb), lifted(a, kKerb), outward, 1);
        }
    }
    void lawn(const std::vector<Vec3>& polygon) {
        if (polygon.size() < 3) return;
        std::vector<Vec3> top;
        for (const Vec3& p : polygon) top.push_back(lifted(p, kKerb + 0.01f));
        pavements.addPolygonUp(top, 6);
    }

    // Slabs and kerbs go into parts 0 and 1, lawns into part 2: each pass adds one part's pieces.
    struct Block {
        std::vector<Vec3> outline, lawn;
        bool park = false;
        bool riverside = false;  // between a bank road and the water: trees, no buildings
    };
    std::vector<Block> blocks;

    void planBlocks() {
        const auto& river = layout.river();
        for (int z = 0; z + 1 < layout.junctionsZ(); ++z) {
            for (int x = 0; x + 1 < layout.junctionsX(); ++x) {
                const auto outline = blockOutline(layout, x, z);
                const auto inner = blockOutline(layout, x, z, kPavement);
                if (river && z == river->southRow) {
                    const float south = layout.riverSouthBankZ(), north = layout.riverNorthBankZ();
                    blocks.push_back(
                        {clipZ(outline, south, true), clipZ(inner, south - kPavement, true), false, true});
                    blocks.push_back(
                        {clipZ(outline, north, false), clipZ(inner, north + kPavement, false), false, true});
                    promenades.push_back(clipZ(clipZ(outline, south, true), south - kPavement, false));
                    promenades.push_back(clipZ(clipZ(outline, north, false), north + kPavement, true));
                    continue;
                }
                blocks.push_back({outline, inner, chance(random, kParkShare)});
            }
        }
        if (!river) return;
        // Where a road stops at the river, the pavement closes the gap between the blocks on its sides.
        // The gap runs along the road that would have been (the junctions sit a little off the grid, so
        // it is not quite north-south), from the junction's mouth to the bank.
        for (int x = 0; x < layout.junctionsX(); ++x) {
            if (layout.isBridge(x, river->southRow)) continue;
            const Vec3 s = layout.junction(layout.junctionIndex(x, river->southRow));
            const Vec3 n = layout.junction(layout.junctionIndex(x, river->southRow + 1));
            const Vec3 u = glm::normalize(n - s), across = rightOf(u) * (kHalf + 0.5f);
            const auto atBank = [&](const Vec3& from, float bankZ) {
                Vec3 p = from + u * ((bankZ - from.z) / u.z);
                p.z = bankZ;  // exactly on the bank, where the promenade is clipped
                return p;
            };
            const Vec3 south = s + u * kReach, north = n - u * kReach;
            blocks.push_back(
                {{south - across, south + across, atBank(south + across, layout.riverSouthBankZ()),
                  atBank(south - across, layout.riverSouthBankZ())},
                 {},
                 false});
            blocks.push_back(
                {{atBank(north - across, layout.riverNorthBankZ()),
                  atBank(north + across, layout.riverNorthBankZ()), north + across, north - across},
                 {},
                 false});
        }
    }

    void buildGroundPieces() {
        for (const Block& b : blocks) slab(b.outline);
        pavements.nextPart();
        for (const Block& b : blocks) kerbs(b.outline);
        pavements.nextPart();
        for (const Block& b : blocks) lawn(b.lawn);
        auto mesh = pavements.build("pavements");
        auto paving = std::make_shared<Material>("Paving", Color{1, 1, 1, 1});
        paving->texture = pavingTexture();
        auto kerbStone = std::make_shared<Material>("Kerb", Color{0.8f, 0.79f, 0.76f, 1});
        auto grass = std::make_shared<Material>("Lawn", Color{1, 1, 1, 1});
        grass->texture = lawnTexture();
        SceneObject& o = scene.createObject("Pavements", &root().transform());
        o.add<engine::MeshVisual>(mesh).setMaterials({paving, kerbStone, grass});
        addMeshCollider(o, *mesh);
    }

    // A strip of road marking from a to b, `width` metres across.
    void strip(const Vec3& a, const Vec3& b, float width) {
        const Vec3 side = rightOf(glm::normalize(b - a)) * (width / 2);
        const float y = kMarkingHeight;
        markings.addQuad(lifted(a - side, y), lifted(b - side, y), lifted(b + side, y), lifted(a + side, y),
                         {0, 1, 0});
    }

    void buildMarkings() {
        for (int j = 0; j < layout.junctionCount(); ++j) {
            for (int arm : {CityLayout::kEast, CityLayout::kNorth}) {
                const int other = layout.neighbour(j, arm);
                if (other < 0) continue;
                const Vec3 u = layout.armDirection(j, arm), side = rightOf(u);
                const Vec3 from = layout.junction(j) + u * kReach, to = layout.junction(other) - u * kReach;
                const float length = glm::distance(from, to);
                for (float s : {-0.15f, 0.15f}) strip(from + side * s, to + side * s, 0.12f);  // centre line
                for (float s : {-CityLayout::kLaneWidth, CityLayout::kLaneWidth}) {            // lane lines
                    for (float d = 2; d + 3 < length - 2; d += 9) {
                        strip(from + u * d + side * s, from + u * (d + 3) + side * s, 0.14f);
                    }
                }
                // Stop lines where the lanes enter the junctions at both ends.
                strip(to + side * 0.4f, to + side * (kHalf - 0.3f), 0.45f);
                strip(from - side * 0.4f, from - side * (kHalf - 0.3f), 0.45f);
            }
        }
        auto paint = std::make_shared<Material>("RoadPaint", Color{0.93f, 0.93f, 0.88f, 1});
        SceneObject& o = scene.createObject("LaneMarkings", &root().transform());
        o.setLayer(engine::Layers::kRoad);
        o.add<engine::MeshVisual>(markings.build("lane markings"), paint);
    }

    void lampAt(const Vec3& at, const Vec3& towardsRoad) {
        SceneObject& lamp = scene.createObject("StreetLamp", &root().transform());
        lamp.setLayer(DressingLayers::kProps);
        lamp.transform().setPosition(lifted(at, kKerb));
        lamp.transform().setEulerDegrees({0, yawDegreesOf(towardsRoad), 0});
        lamp.add<engine::MeshVisual>(looks.lamp, looks.painted);
        SceneObject& pole = scene.createObject("Pole", &lamp.transform());
        pole.setLayer(TrafficLayers::kObstacle);
        pole.transform().setLocalPosition({0, 3.2f, 0});
        pole.add<engine::BoxCollider>(Vec3(0.2f, 6.4f, 0.2f));
        // The arm and the light over the road, for the chase camera to stop short of.
        SceneObject& head = scene.createObject("LampHead", &lamp.transform());
        head.setLayer(DressingLayers::kCameraBlock);
        head.add<engine::BoxCollider>(Vec3(0.4f, 0.35f, 1.9f), Vec3(0, 6.28f, 0.85f));
        ++out.lamps;
    }

    void treeAt(const Vec3& at, float groundY) {
        SceneObject& tree = scene.createObject("Tree", &root().transform());
        tree.setLayer(DressingLayers::kProps);
        tree.transform().setPosition(lifted(at, groundY));
        tree.transform().setEulerDegrees({0, uniform(random, 0, 360), 0});
        const float size = uniform(random, 0.8f, 1.3f);
        tree.transform().setLocalScale(Vec3(size));
        auto shade = looks.painted->copy();  // each tree a shade of its own, drawn in the same call
        const float k = uniform(random, 0.8f, 1.1f);
        shade->color = {k, std::min(1.0f, k * uniform(random, 0.95f, 1.15f)), k, 1};
        tree.add<engine::MeshVisual>(looks.tree, shade);
        SceneObject& trunk = scene.createObject("Trunk", &tree.transform());
        trunk.setLayer(TrafficLayers::kObstacle);
        trunk.transform().setLocalPosition({0, 1.3f, 0});
        trunk.add<engine::BoxCollider>(Vec3(0.36f, 2.6f, 0.36f));
        // The crown (the two spheres of the mesh in one), for the chase camera to stop short of.
        SceneObject& crown = scene.createObject("Crown", &tree.transform());
        crown.setLayer(DressingLayers::kCameraBlock);
        crown.transform().setLocalPosition({0.2f, 4.0f, 0.1f});
        crown.add<engine::SphereCollider>(1.9f);
        ++out.trees;
    }

    // Lamps on the pavements facing each road, trees between them; trees on the grass beyond the
    // grid's edge roads.
    void buildStreetFurniture() {
        for (int j = 0; j < layout.junctionCount(); ++j) {
            const int x = layout.junctionX(j), z = layout.junctionZ(j);
            for (int arm : {CityLayout::kEast, CityLayout::kNorth}) {
                const int other = layout.neighbour(j, arm);
                if (other < 0) continue;
                if (arm == CityLayout::kNorth && layout.isBridge(x, z)) continue;  // over the water
                const Vec3 u = layout.armDirection(j, arm), right = rightOf(u);
                const Vec3 from = layout.junction(j) + u * (kReach + 4),
                           to = layout.junction(other) - u * (kReach + 4);
                const float length = glm::distance(from, to);
                // Which sides have a block (and so a pavement): the grid's edges have grass outside.
                const bool eastRoad = arm == CityLayout::kEast;
                const bool leftBlock = eastRoad ? z + 1 < layout.junctionsZ() : x > 0;
                const bool rightBlock = eastRoad ? z > 0 : x + 1 < layout.junctionsX();
                for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
                    const float s = sideIndex == 0 ? 1.0f : -1.0f;  // +1: the right of u
                    const bool paved = s > 0 ? rightBlock : leftBlock;
                    const int lamps = std::max(1, static_cast<int>(length / kLampSpacing));
                    for (int i = 0; i <= lamps; ++i) {
                        const float t = static_cast<float>(i) / static_cast<float>(lamps);
                        const Vec3 at = from + (to - from) * t;
                        if (paved) {
                            if ((i + sideIndex) % 2 == 0)
                                lampAt(at + right * (s * (kHalf + 0.7f)), -right * s);
                            if (i < lamps && chance(random, 0.6f)) {
                                const Vec3 mid = at + u * (length / static_cast<float>(lamps) / 2);
                                treeAt(mid + right * (s * (kHalf + 2.6f)), kKerb);
                            }
                        } else if (chance(random, 0.7f)) {
                            treeAt(at + right * (s * (kHalf + uniform(random, 5, 12))), -0.05f);
                        }
                    }
                }
            }
        }
    }

    void building(const Vec3& base, float width, float depth, int storeys) {
        const FacadeStyle style =
            static_cast<FacadeStyle>(std::uniform_int_distribution<int>(0, kFacadeStyles - 1)(random));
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
        const Color wall = kWalls[std::uniform_int_distribution<std::size_t>(0, kWalls.size() - 1)(random)];
        const float height = static_cast<float>(storeys) * FacadeTile::kFloorMetres;
        auto look = std::make_shared<Material>("Facade", wall);
        look->texture = facadeTexture(style);
        look->textureScale = {(width + depth) / 2 / (FacadeTile::kBayMetres * FacadeTile::kBays),
                              static_cast<float>(storeys) / FacadeTile::kFloors};
        SceneObject& b = scene.createObject("Building", &root().transform());
        b.setLayer(TrafficLayers::kObstacle);
        b.transform().setPosition(base + Vec3(0, height / 2, 0));
        b.transform().setLocalScale({width, height, depth});
        b.add<engine::MeshVisual>(looks.box, look);
        b.add<engine::BoxCollider>(Vec3(1));
        SceneObject& roof = scene.createObject("Roof", &root().transform());
        roof.setLayer(TrafficLayers::kObstacle);
        roof.transform().setPosition(base + Vec3(0, height + 0.25f, 0));
        roof.transform().setLocalScale({width + 0.4f, 0.5f, depth + 0.4f});
        roof.add<engine::MeshVisual>(looks.box, looks.roof);
        if (chance(random, 0.6f)) {  // a stair house or plant room on the roof
            SceneObject& box = scene.createObject("RoofBox", &root().transform());
            box.setLayer(TrafficLayers::kObstacle);
            const Vec3 size{width * uniform(random, 0.2f, 0.4f), uniform(random, 1.8f, 3.2f),
                            depth * uniform(random, 0.2f, 0.4f)};
            box.transform().setPosition(base + Vec3(uniform(random, -0.2f, 0.2f) * width,
                                                    height + 0.5f + size.y / 2,
                                                    uniform(random, -0.2f, 0.2f) * depth));
            box.transform().setLocalScale(size);
            box.add<engine::MeshVisual>(looks.box, looks.rooftop);
        }
        ++out.buildings;
    }

    void buildBlocks() {
        const Vec3 cityCentre{static_cast<float>(layout.junctionsX() - 1) * layout.spacing() / 2, 0,
                              static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() / 2};
        const float cityRadius = glm::length(cityCentre) + 1;
        for (const Block& block : blocks) {
            if (block.lawn.size() < 3) continue;
            float x0 = -1e9f, x1 = 1e9f, z0 = -1e9f, z1 = 1e9f;
            const Vec3 c = centroid(block.lawn);
            for (const Vec3& p : block.lawn) {  // the largest box inside the lawn, near enough
                if (p.x < c.x)
                    x0 = std::max(x0, p.x);
                else
                    x1 = std::min(x1, p.x);
                if (p.z < c.z)
                    z0 = std::max(z0, p.z);
                else
                    z1 = std::min(z1, p.z);
            }
            x0 += 1.5f, x1 -= 1.5f, z0 += 1.5f, z1 -= 1.5f;
            if (x1 - x0 < 8 || z1 - z0 < 8) continue;
            if (block.riverside) {
                for (float x = x0 + 6; x < x1; x += uniform(random, 9, 16))
                    treeAt({x, 0, (z0 + z1) / 2}, kKerb + 0.01f);
                continue;
            }
            if (block.park) {
                const int trees = std::uniform_int_distribution<int>(10, 18)(random);
                for (int i = 0; i < trees; ++i)
                    treeAt({uniform(random, x0, x1), 0, uniform(random, z0, z1)}, kKerb + 0.01f);
                rampAt({(x0 + x1) / 2, kKerb, z0 + 2}, {0, 0, 1});
                continue;
            }
            const float downtown = 1 - glm::distance(c, cityCentre) / cityRadius;  // 1 at the centre
            const int cols = std::clamp(static_cast<int>((x1 - x0) / uniform(random, 18, 34)), 1, 4);
            const int rows = std::clamp(static_cast<int>((z1 - z0) / uniform(random, 18, 34)), 1, 4);
            const float cw = (x1 - x0) / static_cast<float>(cols), cd = (z1 - z0) / static_cast<float>(rows);
            for (int i = 0; i < cols; ++i) {
                for (int k = 0; k < rows; ++k) {
                    if (cols * rows > 2 && chance(random, 0.08f)) continue;  // a courtyard
                    const float w = cw * uniform(random, 0.72f, 0.94f),
                                d = cd * uniform(random, 0.72f, 0.94f);
                    const Vec3 base{x0 + cw * (static_cast<float>(i) + 0.5f), kKerb + 0.01f,
                                    z0 + cd * (static_cast<float>(k) + 0.5f)};
                    float storeys =
                        uniform(random, 2.5f, 6.5f) + downtown * downtown * uniform(random, 2, 18);
                    if (chance(random, 0.06f)) storeys *= 1.8f;  // a tower
                    building(base, w, d, std::clamp(static_cast<int>(storeys), 2, 32));
                }
            }
        }
    }

    void rampAt(const Vec3& at, const Vec3& facing) {
        SceneObject& ramp = scene.createObject("Ramp", &root().transform());
        ramp.transform().setPosition(at);
        ramp.transform().setEulerDegrees({0, yawDegreesOf(facing), 0});
        ramp.add<engine::MeshVisual>(looks.ramp, looks.rampPaint);
        addMeshCollider(ramp, *looks.ramp);
        out.ramps.emplace_back(ramp);
    }

    // Freeze-until-hit props: each its own body, collider and look, below "Props"; the freezing
    // component comes last, as it takes the other three from its object when created.
    void prop(const char* name, const Vec3& at, float yaw, float mass, const std::shared_ptr<Mesh>& mesh,
              std::vector<std::shared_ptr<Material>> materials, const Vec3& size) {
        SceneObject& o = scene.createObject(name, &out.props->transform());
        o.setLayer(DressingLayers::kProps);
        o.transform().setPosition(at);
        o.transform().setEulerDegrees({0, yaw, 0});
        o.add<engine::PhysicsBody>().setMass(mass);
        o.add<engine::MeshVisual>(mesh).setMaterials(std::move(materials));
        o.add<engine::BoxCollider>(size, Vec3(0, size.y / 2, 0));
        o.add<world::UnfreezeOnCollision>();
        ++out.freezeProps;
    }
    void cone(const Vec3& at) {
        prop("Cone", at, uniform(random, 0, 90), 3, looks.cone, {looks.painted}, {0.36f, 0.7f, 0.36f});
    }
    void barrier(const Vec3& at, float yaw) {
        prop("Barrier", at, yaw, 12, looks.barrier, {looks.painted}, {1.6f, 0.95f, 0.5f});
    }
    void crate(const Vec3& at, float yaw) {
        prop("Crate", at, yaw, 20, looks.crateBox, {looks.crate}, Vec3(1));
    }

    // Road works on pavements (cones along the kerb, barriers behind), crate stacks on the promenades
    // and in the parks, ramps on the promenades facing the water.
    void buildProps() {
        SceneObject& props = scene.createObject("Props", &root().transform());
        out.props = props;
        auto& manager = props.add<world::UnfreezeManager>();
        int works = 0;
        for (int j = 0; j < layout.junctionCount() && works < 16; ++j) {
            if (!chance(random, 0.45f)) continue;
            const int other = layout.neighbour(j, CityLayout::kEast);
            const int z = layout.junctionZ(j);
            if (other < 0 || z == 0) continue;  // the south side of the road needs a block
            const Vec3 u = layout.armDirection(j, CityLayout::kEast), right = rightOf(u);
            const Vec3 start = layout.junction(j) + u * uniform(random, 25, 55) + right * (kHalf + 0.5f);
            for (int i = 0; i < 5; ++i) cone(lifted(start + u * (1.8f * static_cast<float>(i)), kKerb));
            for (int i = 0; i < 2; ++i)
                barrier(lifted(start + right * 1.6f + u * (1.5f + 3.5f * static_cast<float>(i)), kKerb),
                        yawDegreesOf(u));
            ++works;
        }
        const auto stack = [&](const Vec3& at) {
            const float yaw = uniform(random, -10, 10);
            const Vec3 across = rightOf({std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))});
            crate(at - across * 0.55f, yaw);
            crate(at + across * 0.55f, yaw);
            crate(at + Vec3(0, 1, 0), yaw);
        };
        for (const auto& strip : promenades) {
            if (strip.size() < 3) continue;
            const Vec3 c = centroid(strip);
            const bool south = c.z < layout.riverMiddleZ();
            stack(lifted(c + Vec3(-12, 0, 0), kKerb));
            stack(lifted(c + Vec3(12, 0, 0), kKerb));
            // Up the ramp and over the wall into the water.
            rampAt(lifted(c + Vec3(0, 0, south ? -2.5f : 2.5f) + Vec3(0, 0, south ? -4.5f : 4.5f), kKerb),
                   {0, 0, south ? 1.0f : -1.0f});
        }
        for (const Block& block : blocks) {
            if (!block.park || block.lawn.size() < 3) continue;
            const Vec3 c = centroid(block.lawn);
            for (int i = 0; i < 4; ++i)
                stack(lifted(c + Vec3(uniform(random, -15, 15), 0, uniform(random, -8, 15)), kKerb + 0.01f));
        }
        // Cones round every ramp's foot: riders aim between them.
        for (const auto& r : out.ramps) {
            const Vec3 at = r->transform().position();
            const Vec3 f = r->transform().forward(), side = rightOf(f);
            for (float s : {-1.0f, 1.0f}) cone(at - f * 1.5f + side * (s * 2.8f));
        }
        manager.PopulateList();
    }

    // The wall round the ground: the grass reaches one junction spacing past the outer roads, and
    // without it a rider rides off the edge into nothing.
    void buildBoundary() {
        const float margin = layout.spacing() - CityDressingLevels::kBoundaryInset;
        const float x0 = -margin,
                    x1 = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + margin;
        const float z0 = -margin,
                    z1 = static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() + margin;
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
            const bool endsRiver = layout.river() && size.x == t;
            const float foot = endsRiver ? RiverLevels::kBed : -kGroundBelowRoad;
            size.y = h - foot;
            SceneObject& wall = scene.createObject("BoundaryWall", &root().transform());
            wall.setLayer(TrafficLayers::kObstacle);
            wall.transform().setPosition(centre + Vec3(0, foot + size.y / 2, 0));
            wall.transform().setLocalScale(size);
            wall.add<engine::MeshVisual>(looks.box, stone);
            wall.add<engine::BoxCollider>(Vec3(1));
            out.boundary.emplace_back(wall);
        }

        const float top = CityDressingLevels::kFallCatcherTop, depth = CityDressingLevels::kFallCatcherDepth;
        SceneObject& catcher = scene.createObject("FallCatcher", &root().transform());
        catcher.setTag("Respawn");
        catcher.transform().setPosition({(x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2});
        // Wider than the walls: a bike thrown over a wall still lands in it.
        catcher
            .add<engine::BoxCollider>(
                Vec3(x1 - x0 + 2 * layout.spacing(), depth, z1 - z0 + 2 * layout.spacing()))
            .setTrigger(true);
        out.fallCatcher = catcher;
    }

    void build() {
        DressingLayers::applyTo(scene);
        SceneObject& r = scene.createObject("CityDressing");
        out.root = r;
        planBlocks();
        buildGroundPieces();
        buildMarkings();
        buildStreetFurniture();
        buildBlocks();
        buildProps();
        buildBoundary();
    }
};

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
    Dresser dresser(scene, layout, seed);
    dresser.build();
    return dresser.out;
}

}  // namespace city
