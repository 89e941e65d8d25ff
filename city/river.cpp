/*
 * Builds the channel, its water and its bridges from scaled boxes and one plane, placed by the
 * layout's bank lines and junctions. buildRiver first makes the root, which the bridges hang
 * below, then bed, walls and water, then one bridge per listed column, and last the respawn
 * points. Heights come from RiverLevels, with the road at 0. The RiverWorld that is filled on the
 * way hands the made objects and the water's material to the caller.
 */
#include "city/river.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "city/city_layout.h"
#include "city/mesh_builder.h"
#include "city/surface_textures.h"
#include "city/traffic_layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::Material;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kBankWallThickness = 1;  // metres
constexpr float kDeckThickness = 0.9f;   // metres
constexpr float kParapetHeight = 1.1f;   // metres above the road
constexpr float kParapetWidth = 0.5f;    // metres
// Half a pier's length along the road: piers are boxes, 2.6 m long.
constexpr float kPierRadius = 1.3f;      // metres

// A scaled unit box, drawn and solid.
SceneObject& block(engine::Scene& scene, const char* name, engine::Transform* parent, const Vec3& centre,
                   const Vec3& size, float yaw, const std::shared_ptr<Material>& look, bool solid,
                   int layer = 0) {
    // The position is given in world coordinates even though the object has a parent. The collider
    // keeps the unit size because the object's scale stretches it together with the mesh.
    const auto& unit = unitBoxMesh();
    SceneObject& o = scene.createObject(name, parent);
    o.setLayer(layer);
    o.transform().setPosition(centre);
    o.transform().setEulerDegrees({0, yaw, 0});
    o.transform().setLocalScale(size);
    o.add<engine::MeshVisual>(unit, look);
    if (solid) o.add<engine::BoxCollider>(Vec3(1));
    return o;
}

// Spans the channel between the junctions at either end of one column's road. The road may run
// askew, so everything is laid out along its real direction, not along z.
void buildBridge(engine::Scene& scene, const CityLayout& layout, int column, RiverWorld& river,
                 const std::shared_ptr<Material>& stone, const std::shared_ptr<Material>& rail) {
    const int row = layout.river()->southRow;
    const Vec3 a = layout.junction(layout.junctionIndex(column, row));
    const Vec3 b = layout.junction(layout.junctionIndex(column, row + 1));
    const Vec3 along = glm::normalize(b - a);
    const Vec3 side = rightOf(along);
    const float yaw = yawDegreesOf(along);
    // A slanted road needs a longer deck: with a width of 40 m and along.z of 0.8 the crossing is
    // 50 m, and the extra 6 m leave 3 m at each end. The road must not run parallel to the river,
    // or the division by along.z fails.
    const float width = layout.river()->width;
    // Across the water and a little onto each bank, where the deck rests on the bank walls.
    const float span = width / std::abs(along.z) + 6;
    const Vec3 middle{(a.x + b.x) / 2, 0, layout.riverMiddleZ()};
    const Vec3 mid = a + along * glm::dot(middle - a, along);  // on the road's centre line

    // The number is taken before the bridge joins the list, so the first one is Bridge_1.
    SceneObject& bridge =
        scene.createObject("Bridge_" + std::to_string(river.bridges.size() + 1), &river.root->transform());
    bridge.transform().setPosition(mid);
    river.bridges.emplace_back(bridge);
    // Each parapet covers 0.2 to 0.7 m beyond the road's edge and the deck reaches 0.8 m, leaving
    // a 10 cm lip outside.
    const float deckWidth = 2 * CityLayout::kRoadHalfWidth + 2 * kParapetWidth + 0.6f;
    // The deck's top lies 2 cm below the road so that the two surfaces do not flicker; its
    // underside is at -0.92 m.
    block(scene, "Deck", &bridge.transform(), mid + Vec3(0, -kDeckThickness / 2 - 0.02f, 0),
          {deckWidth, kDeckThickness, span}, yaw, stone, true);
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 at = mid + side * (s * (CityLayout::kRoadHalfWidth + kParapetWidth / 2 + 0.2f));
        block(scene, "Parapet", &bridge.transform(), at + Vec3(0, kParapetHeight / 2, 0),
              {kParapetWidth, kParapetHeight, span}, yaw, rail, true, TrafficLayers::kObstacle);
    }
    // Piers stand a quarter of the span either side of the middle. They are 3.1 m high, from the
    // bed at -4 m to -0.9 m, so their tops end 2 cm inside the deck.
    for (float s : {-0.25f, 0.25f}) {
        const float height = -kDeckThickness - RiverLevels::kBed;
        block(scene, "Pier", &bridge.transform(),
              mid + along * (s * span) + Vec3(0, RiverLevels::kBed + height / 2, 0),
              {deckWidth - 2, height, 2 * kPierRadius}, yaw, stone, true);
    }
}

}  // namespace

RiverWorld buildRiver(engine::Scene& scene, const CityLayout& layout) {
    RiverWorld river;
    // The returned world is empty here, its root and water unset, so a caller has to check before
    // using them.
    if (!layout.river()) {
        engine::Log::error("river: the city layout has no river; give CityOptions::river");
        return river;
    }
    // The river runs one spacing past the outermost junctions: with 5 junctions 100 m apart it
    // goes from -100 to 500 m, 600 m long around x = 200.
    const float margin = layout.spacing();
    const float x0 = -margin, x1 = static_cast<float>(layout.junctionsX() - 1) * layout.spacing() + margin;
    const float length = x1 - x0, cx = (x0 + x1) / 2;
    const float south = layout.riverSouthBankZ(), north = layout.riverNorthBankZ(),
                middle = layout.riverMiddleZ();
    const float width = north - south;

    SceneObject& root = scene.createObject("River");
    river.root = root;
    auto stone = std::make_shared<Material>("BankStone", engine::Color{0.62f, 0.6f, 0.56f, 1});
    auto mud = std::make_shared<Material>("RiverBed", engine::Color{0.25f, 0.22f, 0.17f, 1});
    auto rail = std::make_shared<Material>("Parapet", engine::Color{0.78f, 0.76f, 0.72f, 1});

    // The box is 1 m thick and centred half a metre below the bed level, which puts its top
    // exactly there. The 2 m of extra width reach under both bank walls.
    block(scene, "RiverBed", &root.transform(), {cx, RiverLevels::kBed - 0.5f, middle},
          {length, 1, width + 2}, 0, mud, true);
    // The walls stop just under the ground and the roads, so their tops never show through the road
    // where a bridge leaves the bank.
    const float wallTop = -0.1f, wallHeight = wallTop - RiverLevels::kBed;
    // The walls stand outside the channel, their inner faces on the bank lines, so the water keeps
    // its full width.
    for (float z : {south - kBankWallThickness / 2, north + kBankWallThickness / 2}) {
        block(scene, "BankWall", &root.transform(), {cx, RiverLevels::kBed + wallHeight / 2, z},
              {length, wallHeight, kBankWallThickness}, 0, stone, true);
    }

    // The volume: from the bed to just under the bridges' decks, over the whole channel.
    SceneObject& water = scene.createObject("Water", &root.transform());
    water.setTag("Respawn");
    const float volumeHeight = RiverLevels::kVolumeTop - RiverLevels::kBed;
    water.transform().setPosition({cx, RiverLevels::kBed + volumeHeight / 2, middle});
    // The size goes into the collider and not into the object's scale, which would also stretch
    // the surface plane hung below it.
    water.add<engine::BoxCollider>(Vec3(length, volumeHeight, width)).setTrigger(true);
    river.water = water;

    auto surface = std::make_shared<Material>("RiverWater", engine::Color{0.62f, 0.72f, 0.72f, 0.88f});
    surface->texture = waterTexture();
    // One repeat per 12 m in both directions keeps the ripples in proportion whatever the river's
    // size.
    surface->textureScale = {length / 12, width / 12};
    river.waterMaterial = surface;
    SceneObject& top = scene.createObject("WaterSurface", &water.transform());
    top.transform().setPosition({cx, RiverLevels::kWater, middle});
    top.add<engine::MeshVisual>(engine::planeMesh(length, width), surface);

    for (int column : layout.river()->bridgeColumns) buildBridge(scene, layout, column, river, stone, rail);

    // Respawn points on the bank roads' outer lanes: eastbound on the south bank, westbound on the north.
    const int segments = layout.junctionsX() - 1;
    const int row = layout.river()->southRow;
    for (int i = 0; i < kRespawnPoints; ++i) {
        const int bank = i % 2;  // 0 south, 1 north
        // Integer division spreads the points over the road segments: with 4 segments the six land
        // on 0, 0, 1, 2, 2, 3.
        const int segment = std::min(segments - 1, i * segments / kRespawnPoints);
        const Vec3 west = layout.junction(layout.junctionIndex(segment, row + bank));
        const Vec3 east = layout.junction(layout.junctionIndex(segment + 1, row + bank));
        const Vec3 heading = glm::normalize(bank == 0 ? east - west : west - east);
        // Traffic keeps to the right, so with these headings the points on both banks lie on the
        // side of the road away from the water.
        const Vec3 at = (west + east) * 0.5f + rightOf(heading) * CityLayout::kOuterLaneOffset;
        SceneObject& point = scene.createObject("Respawn_" + std::to_string(i + 1), &root.transform());
        point.transform().setPosition(at + Vec3(0, RiverLevels::kRespawnHeight, 0));
        point.transform().setEulerDegrees({0, yawDegreesOf(heading), 0});
        river.respawnPoints.emplace_back(point);
    }
    return river;
}

}  // namespace city
