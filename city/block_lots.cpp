/*
 * Fills the inside of the planned blocks. For each block with a usable lawn, an axis-aligned lot
 * is fitted inside it and handed to the riverside, park or building code, so one block gets one
 * kind of content.
 */
#include "city/block_lots.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "city/block_plan.h"
#include "city/buildings.h"
#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "city/parks.h"

namespace city {

using engine::Vec3;

namespace {

// The largest box inside a block's lawn, near enough, less a margin of 1.5 m.
Lot lotInside(const std::vector<Vec3>& lawn) {
    float x0 = -1e9f, x1 = 1e9f, z0 = -1e9f, z1 = 1e9f;
    const Vec3 c = centroid(lawn);
    for (const Vec3& p : lawn) {
        // A corner's side of the centroid decides which bound it may tighten, so the innermost
        // corner wins: x values 10, 12, 88 and 90 give 12 to 88, then 13.5 to 86.5 after the
        // margin.
        if (p.x < c.x)
            x0 = std::max(x0, p.x);
        else
            x1 = std::min(x1, p.x);
        if (p.z < c.z)
            z0 = std::max(z0, p.z);
        else
            z1 = std::min(z1, p.z);
    }
    return {x0 + 1.5f, x1 - 1.5f, z0 + 1.5f, z1 - 1.5f};
}

}  // namespace

void dressBlockLots(DressingContext& dressing, const BlockPlan& plan) {
    const CityLayout& layout = dressing.layout;
    const Vec3 cityCentre{static_cast<float>(layout.junctionsX() - 1) * layout.spacing() / 2, 0,
                          static_cast<float>(layout.junctionsZ() - 1) * layout.spacing() / 2};
    const float cityRadius = glm::length(cityCentre) + 1;
    for (const DressedBlock& block : plan.blocks) {
        // Pavement that closes a road's gap at the river has an empty lawn and stops here.
        if (block.lawn.size() < 3) continue;
        const Lot lot = lotInside(block.lawn);
        if (lot.width() < 8 || lot.depth() < 8) continue;
        if (block.riverside) {
            plantRiverside(dressing, lot);
        } else if (block.park) {
            plantPark(dressing, lot);
        } else {
            // Near 1 at the city centre, falling outwards: 7 by 7 junctions spaced 100 apart put a
            // corner block at about 0.17.
            const float downtown = 1 - glm::distance(centroid(block.lawn), cityCentre) / cityRadius;
            raiseLotBuildings(dressing, lot, downtown);
        }
    }
}

}  // namespace city
