/*
 * Scatters loose props by walking junctions, promenades, park lawns and finally ramps, and placing
 * cones, barriers and crates through one shared helper. Random numbers come from the dressing's
 * single stream, so reordering the sections, or adding or dropping a draw, changes what is placed
 * afterwards. The parent object must be stored in the result before the first prop, because the
 * helper reads it from there.
 */
#include "city/city_props.h"

#include <cmath>
#include <glm/trigonometric.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "city/block_plan.h"
#include "city/city_dressing.h"
#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "city/ramps.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"
#include "world/unfreeze_manager.h"
#include "world/unfreeze_on_collision.h"

namespace city {

using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kKerb = CityDressingLevels::kKerb;
constexpr float kHalf = CityLayout::kRoadHalfWidth;

// Freeze-until-hit props: each its own body, collider and look, below "Props"; the freezing
// component comes last, as it takes the other three from its object when created.
void prop(DressingContext& dressing, const char* name, const Vec3& at, float yaw, float mass,
          const std::shared_ptr<Mesh>& mesh, std::vector<std::shared_ptr<Material>> materials,
          const Vec3& size) {
    SceneObject& o = dressing.scene.createObject(name, &dressing.out.props->transform());
    o.setLayer(DressingLayers::kProps);
    o.transform().setPosition(at);
    o.transform().setEulerDegrees({0, yaw, 0});
    o.add<engine::PhysicsBody>().setMass(mass);
    o.add<engine::MeshVisual>(mesh).setMaterials(std::move(materials));
    // The meshes stand on their origin, so the box is raised by half its height: a cone 0.7 m tall
    // gets its centre at 0.35 m and its bottom at 0.
    o.add<engine::BoxCollider>(size, Vec3(0, size.y / 2, 0));
    o.add<world::UnfreezeOnCollision>();
    ++dressing.out.freezeProps;
}
void cone(DressingContext& dressing, const Vec3& at) {
    prop(dressing, "Cone", at, uniform(dressing.random, 0, 90), 3, dressing.looks.cone,
         {dressing.looks.painted}, {0.36f, 0.7f, 0.36f});
}
void barrier(DressingContext& dressing, const Vec3& at, float yaw) {
    prop(dressing, "Barrier", at, yaw, 12, dressing.looks.barrier, {dressing.looks.painted},
         {1.6f, 0.95f, 0.5f});
}
void crate(DressingContext& dressing, const Vec3& at, float yaw) {
    prop(dressing, "Crate", at, yaw, 20, dressing.looks.crateBox, {dressing.looks.crate}, Vec3(1));
}

}  // namespace

void buildProps(DressingContext& dressing, const BlockPlan& plan) {
    const CityLayout& layout = dressing.layout;
    SceneObject& props = dressing.scene.createObject("Props", &dressing.root().transform());
    dressing.out.props = props;
    auto& manager = props.add<world::UnfreezeManager>();
    int works = 0;
    for (int j = 0; j < layout.junctionCount() && works < 16; ++j) {
        // The draw comes before the checks below, so a junction that is then rejected still uses
        // up a number; the loop ends once 16 sites are placed.
        if (!chance(dressing.random, 0.45f)) continue;
        const int other = layout.neighbour(j, CityLayout::kEast);
        const int z = layout.junctionZ(j);
        if (other < 0 || z == 0) continue;  // the south side of the road needs a block
        const Vec3 u = layout.armDirection(j, CityLayout::kEast), right = rightOf(u);
        const Vec3 start = layout.junction(j) + u * uniform(dressing.random, 25, 55) + right * (kHalf + 0.5f);
        // Five cones, 1.8 m apart, stand 0 to 7.2 m along the kerb; the two barriers, 1.6 m
        // further from the road, stand at 1.5 and 5 m.
        for (int i = 0; i < 5; ++i) cone(dressing, lifted(start + u * (1.8f * static_cast<float>(i)), kKerb));
        for (int i = 0; i < 2; ++i)
            barrier(dressing, lifted(start + right * 1.6f + u * (1.5f + 3.5f * static_cast<float>(i)), kKerb),
                    yawDegreesOf(u));
        ++works;
    }
    // Two 1 m crates with centres 1.1 m apart leave a gap of 10 cm, and the third, 1 m up, rests
    // 0.45 m on each. `across` is turned by the same yaw, so the lower two stay side by side.
    const auto stack = [&](const Vec3& at) {
        const float yaw = uniform(dressing.random, -10, 10);
        const Vec3 across = rightOf({std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw))});
        crate(dressing, at - across * 0.55f, yaw);
        crate(dressing, at + across * 0.55f, yaw);
        crate(dressing, at + Vec3(0, 1, 0), yaw);
    };
    for (const auto& strip : plan.promenades) {
        if (strip.size() < 3) continue;
        const Vec3 c = centroid(strip);
        // South of the river's middle the water lies towards +Z, so the ramp is set 7 m (2.5 +
        // 4.5) to the -Z side of the strip's centre and faces +Z; on the north bank the signs
        // turn.
        const bool south = c.z < layout.riverMiddleZ();
        stack(lifted(c + Vec3(-12, 0, 0), kKerb));
        stack(lifted(c + Vec3(12, 0, 0), kKerb));
        // Up the ramp and over the wall into the water.
        placeRamp(dressing,
                  lifted(c + Vec3(0, 0, south ? -2.5f : 2.5f) + Vec3(0, 0, south ? -4.5f : 4.5f), kKerb),
                  {0, 0, south ? 1.0f : -1.0f});
    }
    for (const DressedBlock& block : plan.blocks) {
        if (!block.park || block.lawn.size() < 3) continue;
        const Vec3 c = centroid(block.lawn);
        // Braces evaluate their elements left to right, so x is drawn before z; parentheses would
        // leave that order to the compiler, and the same seed could give another city.
        for (int i = 0; i < 4; ++i)
            stack(lifted(c + Vec3{uniform(dressing.random, -15, 15), 0, uniform(dressing.random, -8, 15)},
                         kKerb + 0.01f));
    }
    // Cones round every ramp's foot: riders aim between them.
    for (const auto& r : dressing.out.ramps) {
        const Vec3 at = r->transform().position();
        const Vec3 f = r->transform().forward(), side = rightOf(f);
        // The pair stands 1.5 m in front of the foot and 5.6 m apart, wider than the 4 m ramp.
        for (float s : {-1.0f, 1.0f}) cone(dressing, at - f * 1.5f + side * (s * 2.8f));
    }
    manager.PopulateList();
}

}  // namespace city
