/*
 * Paints the roads by laying thin upward-facing quads into one mesh builder, then hangs the merged
 * mesh on a single scene object. The walk goes over the junctions and, for each road leaving east
 * or north, works in that road's own frame: u along it, side to its right. Each marking is a strip
 * between two points in that frame.
 */
#include "city/lane_markings.h"

#include <glm/geometric.hpp>
#include <memory>

#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "city/mesh_builder.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"

namespace city {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kReach = CityLayout::kJunctionReach;
constexpr float kHalf = CityLayout::kRoadHalfWidth;
constexpr float kMarkingHeight = 0.012f;  // metres above the road: clear of it, below any wheel

// A strip of road marking from a to b, `width` metres across.
void strip(MeshBuilder& markings, const Vec3& a, const Vec3& b, float width) {
    // Half the width goes to each side of the line a-b. The two points must differ, since their
    // difference is normalized.
    const Vec3 side = rightOf(glm::normalize(b - a)) * (width / 2);
    const float y = kMarkingHeight;
    markings.addQuad(lifted(a - side, y), lifted(b - side, y), lifted(b + side, y), lifted(a + side, y),
                     {0, 1, 0});
}

}  // namespace

void buildLaneMarkings(DressingContext& dressing) {
    const CityLayout& layout = dressing.layout;
    MeshBuilder markings;
    for (int j = 0; j < layout.junctionCount(); ++j) {
        // A road is seen from both of its junctions; taking just these two arms paints it once,
        // from its west or south end.
        for (int arm : {CityLayout::kEast, CityLayout::kNorth}) {
            const int other = layout.neighbour(j, arm);
            if (other < 0) continue;
            const Vec3 u = layout.armDirection(j, arm), side = rightOf(u);
            const Vec3 from = layout.junction(j) + u * kReach, to = layout.junction(other) - u * kReach;
            const float length = glm::distance(from, to);
            for (float s : {-0.15f, 0.15f}) strip(markings, from + side * s, to + side * s, 0.12f);  // centre
            for (float s : {-CityLayout::kLaneWidth, CityLayout::kLaneWidth}) {  // lane lines
                // Dashes of 3 m start every 9 m, leaving 6 m gaps, and keep 2 m clear of both
                // ends. With a length of 30 they start at 2, 11 and 20; one at 29 would overrun.
                for (float d = 2; d + 3 < length - 2; d += 9) {
                    strip(markings, from + u * d + side * s, from + u * (d + 3) + side * s, 0.14f);
                }
            }
            // Stop lines where the lanes enter the junctions at both ends.
            strip(markings, to + side * 0.4f, to + side * (kHalf - 0.3f), 0.45f);
            // Traffic towards this end drives against u, so its half of the road lies at minus
            // side.
            strip(markings, from - side * 0.4f, from - side * (kHalf - 0.3f), 0.45f);
        }
    }
    auto paint = std::make_shared<engine::Material>("RoadPaint", Color{0.93f, 0.93f, 0.88f, 1});
    SceneObject& o = dressing.scene.createObject("LaneMarkings", &dressing.root().transform());
    o.setLayer(engine::Layers::kRoad);
    o.add<engine::MeshVisual>(markings.build("lane markings"), paint).setCastsShadows(false);
}

}  // namespace city
