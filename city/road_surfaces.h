#pragma once
// The ground the traffic drives on: one strip per road and one polygon per junction, flat at y = 0,
// as triangles facing up. The same triangles make the road collider ("Road" layer), its picture, and
// the walkable ground of the navigation mesh.
#include <cstdint>
#include <vector>

#include "engine/core/types.h"

namespace city {

class CityLayout;

// Junctions x in [minX, maxX] and z in [minZ, maxZ] (inclusive), with the roads between them.
struct JunctionBlock {
    int minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    static JunctionBlock whole(const CityLayout& layout);
    // At most `side` junctions per side around the grid's centre (the whole grid when it is smaller).
    static JunctionBlock central(const CityLayout& layout, int side);
    bool contains(const CityLayout& layout, int junction) const;
};

struct RoadTriangles {
    std::vector<engine::Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, clockwise seen from above
};

RoadTriangles roadTriangles(const CityLayout& layout, const JunctionBlock& block);

}  // namespace city
