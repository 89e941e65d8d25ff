/*
 * Walks every road of the grid once and dresses its two sides in equal steps, with lamps and trees
 * where there is a block and loose trees where there is none. placeLamp and placeTree build one
 * object each, also for other callers: a drawn parent with child objects for the colliders, so
 * that each collider can have its own layer. Turns, sizes, shades and chances come from the
 * dressing's one generator, so the order of the draws decides how the city looks.
 */
#include "city/street_furniture.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "city/city_dressing.h"
#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "city/traffic_layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kKerb = CityDressingLevels::kKerb;
constexpr float kReach = CityLayout::kJunctionReach;
constexpr float kHalf = CityLayout::kRoadHalfWidth;
constexpr float kLampSpacing = 25;  // metres between street lamps along a road

}  // namespace

void placeLamp(DressingContext& dressing, const Vec3& at, const Vec3& towardsRoad) {
    SceneObject& lamp = dressing.scene.createObject("StreetLamp", &dressing.root().transform());
    lamp.setLayer(DressingLayers::kProps);
    lamp.transform().setPosition(lifted(at, kKerb));
    // The arm lies along the lamp's own +z, so turning +z towards the road swings it over the
    // traffic.
    lamp.transform().setEulerDegrees({0, yawDegreesOf(towardsRoad), 0});
    lamp.add<engine::MeshVisual>(dressing.looks.lamp, dressing.looks.painted);
    SceneObject& pole = dressing.scene.createObject("Pole", &lamp.transform());
    pole.setLayer(TrafficLayers::kObstacle);
    // Half of the 6.4 m height, so the pole's foot is at the lamp's origin.
    pole.transform().setLocalPosition({0, 3.2f, 0});
    pole.add<engine::BoxCollider>(Vec3(0.2f, 6.4f, 0.2f));
    // The arm and the light over the road, for the chase camera to stop short of.
    SceneObject& head = dressing.scene.createObject("LampHead", &lamp.transform());
    head.setLayer(DressingLayers::kCameraBlock);
    // The offset puts the box where the arm is, from 0.1 m behind the pole to 1.8 m in front of it
    // at a height of about 6.3 m; the object itself stays at the lamp's origin.
    head.add<engine::BoxCollider>(Vec3(0.4f, 0.35f, 1.9f), Vec3(0, 6.28f, 0.85f));
    ++dressing.out.lamps;
}

void placeTree(DressingContext& dressing, const Vec3& at, float groundY) {
    auto& random = dressing.random;
    SceneObject& tree = dressing.scene.createObject("Tree", &dressing.root().transform());
    tree.setLayer(DressingLayers::kProps);
    tree.transform().setPosition(lifted(at, groundY));
    tree.transform().setEulerDegrees({0, uniform(random, 0, 360), 0});
    const float size = uniform(random, 0.8f, 1.3f);
    // Trunk and crown are children and scale along: the 2.6 m trunk collider ends up between about
    // 2.1 and 3.4 m high.
    tree.transform().setLocalScale(Vec3(size));
    // Painting the shared material directly would recolour everything else that uses it.
    auto shade = dressing.looks.painted->copy();  // each tree a shade of its own, drawn in the same call
    const float k = uniform(random, 0.8f, 1.1f);
    // Green gets a factor of its own, which shifts the hue as well as the brightness; it is capped
    // at 1, since 1.1 * 1.15 would exceed it.
    shade->color = {k, std::min(1.0f, k * uniform(random, 0.95f, 1.15f)), k, 1};
    tree.add<engine::MeshVisual>(dressing.looks.tree, shade);
    SceneObject& trunk = dressing.scene.createObject("Trunk", &tree.transform());
    trunk.setLayer(TrafficLayers::kObstacle);
    trunk.transform().setLocalPosition({0, 1.3f, 0});
    trunk.add<engine::BoxCollider>(Vec3(0.36f, 2.6f, 0.36f));
    // The crown (the two spheres of the mesh in one), for the chase camera to stop short of.
    SceneObject& crown = dressing.scene.createObject("Crown", &tree.transform());
    crown.setLayer(DressingLayers::kCameraBlock);
    // Unscaled, the sphere covers heights from 2.1 to 5.9 m, clear of the ground.
    crown.transform().setLocalPosition({0.2f, 4.0f, 0.1f});
    crown.add<engine::SphereCollider>(1.9f);
    ++dressing.out.trees;
}

void buildStreetFurniture(DressingContext& dressing) {
    const CityLayout& layout = dressing.layout;
    auto& random = dressing.random;
    for (int j = 0; j < layout.junctionCount(); ++j) {
        const int x = layout.junctionX(j), z = layout.junctionZ(j);
        // The west and south arms are the same roads seen from the other end and would be
        // furnished twice.
        for (int arm : {CityLayout::kEast, CityLayout::kNorth}) {
            const int other = layout.neighbour(j, arm);
            if (other < 0) continue;
            if (arm == CityLayout::kNorth && layout.isBridge(x, z)) continue;  // over the water
            const Vec3 u = layout.armDirection(j, arm), right = rightOf(u);
            // Starting 4 m behind each junction's mouth keeps the corners free.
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
                // A 60 m road gets 2 steps of 30 m and so 3 positions. At least one step is
                // needed, because the count is divided by below.
                const int lamps = std::max(1, static_cast<int>(length / kLampSpacing));
                for (int i = 0; i <= lamps; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(lamps);
                    const Vec3 at = from + (to - from) * t;
                    if (paved) {
                        // The sides take turns: with 3 positions the right side has lamps at 0 and
                        // 2, the left at 1.
                        if ((i + sideIndex) % 2 == 0)
                            placeLamp(dressing, at + right * (s * (kHalf + 0.7f)), -right * s);
                        // Trees stand halfway between two positions, so they never share a lamp's
                        // spot, and the last position has no gap after it.
                        if (i < lamps && chance(random, 0.6f)) {
                            const Vec3 mid = at + u * (length / static_cast<float>(lamps) / 2);
                            placeTree(dressing, mid + right * (s * (kHalf + 2.6f)), kKerb);
                        }
                    } else if (chance(random, 0.7f)) {
                        placeTree(dressing, at + right * (s * (kHalf + uniform(random, 5, 12))), -0.05f);
                    }
                }
            }
        }
    }
}

}  // namespace city
