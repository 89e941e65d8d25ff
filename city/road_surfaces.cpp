/*
 * Builds the drivable ground as plain triangles for a chosen block of junctions. Each junction
 * becomes the convex hull of its arms' mouths, and each road a rectangle between two mouths. Both
 * go through addConvex, which triangulates them and settles the winding. Polygons do not share
 * vertices, but their edges coincide where a road meets its junction.
 */
#include "city/road_surfaces.h"

#include <algorithm>
#include <array>
#include <glm/geometric.hpp>

#include "city/city_layout.h"

namespace city {

using engine::Vec3;

namespace {

// Appends a polygon, convex and in either winding, as a fan of triangles facing up.
void addConvex(RoadTriangles& out, const std::vector<Vec3>& polygon) {
    // Indices count from the vertices already stored, so polygons can be appended one after
    // another.
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), polygon.begin(), polygon.end());
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
        std::array<std::uint32_t, 3> t{base, base + i, base + i + 1};
        const Vec3 a = polygon[0], b = polygon[i], c = polygon[i + 1];
        // A negative y means the triangle faces down, and swapping two corners turns it over:
        // (0,0), (1,0), (0,1) in x and z gives -1 and is swapped.
        if (glm::cross(b - a, c - a).y < 0) std::swap(t[1], t[2]);
        out.indices.insert(out.indices.end(), t.begin(), t.end());
    }
}

// Convex hull in the horizontal plane (monotone chain), counter-clockwise seen from above.
std::vector<Vec3> hull(std::vector<Vec3> points) {
    std::sort(points.begin(), points.end(),
              [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    // Positive when the path o, a, b turns counter-clockwise, zero when the three are in line.
    // Popping on zero as well drops duplicates and points in the middle of an edge: of (0,0),
    // (1,0), (2,0) only the ends stay.
    auto turn = [](const Vec3& o, const Vec3& a, const Vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<Vec3> h(2 * points.size());
    std::size_t k = 0;
    for (const Vec3& p : points) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p) <= 0) --k;
        h[k++] = p;
    }
    // Walks back over the sorted points for the other side of the hull; `lower` protects the
    // finished first chain from being popped. The input must not be empty, as size() - 1 would
    // wrap around.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], points[i]) <= 0) --k;
        h[k++] = points[i];
    }
    // The walk ends on the point it began with, so the repeated last one is cut off.
    h.resize(k - 1);
    return h;
}

}  // namespace

JunctionBlock JunctionBlock::whole(const CityLayout& layout) {
    return {0, 0, layout.junctionsX() - 1, layout.junctionsZ() - 1};
}

JunctionBlock JunctionBlock::central(const CityLayout& layout, int side) {
    const int sx = std::min(side, layout.junctionsX()), sz = std::min(side, layout.junctionsZ());
    // An odd remainder leans towards the lower indices: side 4 on a 7 by 5 grid gives x 1 to 4 and
    // z 0 to 3.
    const int x0 = (layout.junctionsX() - sx) / 2, z0 = (layout.junctionsZ() - sz) / 2;
    return {x0, z0, x0 + sx - 1, z0 + sz - 1};
}

bool JunctionBlock::contains(const CityLayout& layout, int junction) const {
    const int x = layout.junctionX(junction), z = layout.junctionZ(junction);
    return x >= minX && x <= maxX && z >= minZ && z <= maxZ;
}

RoadTriangles roadTriangles(const CityLayout& layout, const JunctionBlock& block) {
    RoadTriangles out;
    constexpr float reach = CityLayout::kJunctionReach, half = CityLayout::kRoadHalfWidth;
    for (int j = 0; j < layout.junctionCount(); ++j) {
        if (!block.contains(layout, j)) continue;
        const Vec3 centre = layout.junction(j);
        std::vector<Vec3> mouths;
        for (int arm = 0; arm < CityLayout::kArms; ++arm) {
            // Inside this loop `out` is the arm's direction and hides the result of the same name.
            const Vec3 out = layout.armDirection(j, arm);
            mouths.push_back(centre + out * reach + rightOf(out) * half);
            mouths.push_back(centre + out * reach - rightOf(out) * half);
        }
        addConvex(out, hull(std::move(mouths)));
        // Going only east and north from each junction yields every road once. A road with one end
        // outside the block is left out.
        for (int arm : {CityLayout::kEast, CityLayout::kNorth}) {
            const int other = layout.neighbour(j, arm);
            if (other < 0 || !block.contains(layout, other)) continue;
            const Vec3 u = layout.armDirection(j, arm), side = rightOf(u) * half;
            const Vec3 from = centre + u * reach, to = layout.junction(other) - u * reach;
            addConvex(out, {from - side, from + side, to + side, to - side});
        }
    }
    return out;
}

}  // namespace city
