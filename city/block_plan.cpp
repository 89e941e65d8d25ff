#include "city/block_plan.h"

#include <glm/geometric.hpp>

#include "city/city_dressing.h"
#include "city/city_layout.h"

namespace city {

using engine::Vec3;

namespace {

constexpr float kPavement = CityDressingLevels::kPavementWidth;
constexpr float kReach = CityLayout::kJunctionReach;
constexpr float kHalf = CityLayout::kRoadHalfWidth;
constexpr float kParkShare = 0.15f;  // share of blocks that are parks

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

}  // namespace

BlockPlan planBlocks(const CityLayout& layout, DressingRandom& random) {
    BlockPlan plan;
    auto& blocks = plan.blocks;
    auto& promenades = plan.promenades;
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
    if (!river) return plan;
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
        blocks.push_back({{south - across, south + across, atBank(south + across, layout.riverSouthBankZ()),
                           atBank(south - across, layout.riverSouthBankZ())},
                          {},
                          false});
        blocks.push_back({{atBank(north - across, layout.riverNorthBankZ()),
                           atBank(north + across, layout.riverNorthBankZ()), north + across, north - across},
                          {},
                          false});
    }
    return plan;
}

}  // namespace city
