/*
 * Turns the block plan's outlines and lawn polygons into one mesh that serves for both drawing and
 * collision. The builder is filled part by part, for all blocks at a time, so that three materials
 * are enough for the whole city. Polygons with fewer than three corners are left out.
 */
#include "city/pavements.h"

#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "city/block_plan.h"
#include "city/city_dressing.h"
#include "city/dressing_context.h"
#include "city/mesh_builder.h"
#include "city/surface_textures.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::Color;
using engine::Material;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kKerb = CityDressingLevels::kKerb;

// Parts of the merged mesh: 0 paving, 1 kerb stones, 2 lawns.
void slab(MeshBuilder& pavements, const std::vector<Vec3>& polygon) {
    if (polygon.size() < 3) return;
    std::vector<Vec3> top;
    for (const Vec3& p : polygon) top.push_back(lifted(p, kKerb));
    pavements.addPolygonUp(top, 3);
}
void kerbs(MeshBuilder& pavements, const std::vector<Vec3>& polygon) {
    if (polygon.size() < 3) return;
    // The centroid tells which way each kerb faces, so the corners may run in either direction,
    // provided the outline bulges outward around it.
    const Vec3 middle = centroid(polygon);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        // The modulo joins the last corner back to the first and so closes the ring.
        const Vec3 a = lifted(polygon[i], 0), b = lifted(polygon[(i + 1) % polygon.size()], 0);
        // Corners less than 1 cm apart would give a sliver of a quad with no useful direction.
        if (glm::distance(a, b) < 0.01f) continue;
        Vec3 outward = (a + b) * 0.5f - middle;
        outward.y = 0;
        pavements.addQuad(a, b, lifted(b, kKerb), lifted(a, kKerb), outward, 1);
    }
}
void lawn(MeshBuilder& pavements, const std::vector<Vec3>& polygon) {
    if (polygon.size() < 3) return;
    std::vector<Vec3> top;
    // The slab runs on underneath the lawn, so the grass lies 1 cm higher to keep the two surfaces
    // from flickering through each other.
    for (const Vec3& p : polygon) top.push_back(lifted(p, kKerb + 0.01f));
    pavements.addPolygonUp(top, 6);
}

}  // namespace

void buildPavements(DressingContext& dressing, const BlockPlan& plan) {
    MeshBuilder pavements;
    for (const DressedBlock& b : plan.blocks) slab(pavements, b.outline);
    pavements.nextPart();
    for (const DressedBlock& b : plan.blocks) kerbs(pavements, b.outline);
    pavements.nextPart();
    for (const DressedBlock& b : plan.blocks) lawn(pavements, b.lawn);
    auto mesh = pavements.build("pavements");
    auto paving = std::make_shared<Material>("Paving", Color{1, 1, 1, 1});
    paving->texture = pavingTexture();
    auto kerbStone = std::make_shared<Material>("Kerb", Color{0.8f, 0.79f, 0.76f, 1});
    auto grass = std::make_shared<Material>("Lawn", Color{1, 1, 1, 1});
    grass->texture = lawnTexture();
    SceneObject& o = dressing.scene.createObject("Pavements", &dressing.root().transform());
    auto& look = o.add<engine::MeshVisual>(mesh);
    // The order must match the parts as they were filled above: slabs, kerbs, lawns.
    look.setMaterials({paving, kerbStone, grass});
    look.setCastsShadows(false);  // a kerb's shadow is not worth the shadow pass's three calls
    addMeshCollider(o, *mesh);
}

}  // namespace city
