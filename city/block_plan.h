#pragma once
// The city's blocks as the dressing sees them: each block's kerb line and lawn, which are parks and
// which lie by the river, the paved promenades on the banks, and the pavement that closes the gap where
// a road stops at the water.
#include <vector>

#include "city/dressing_context.h"
#include "engine/core/types.h"

namespace city {

class CityLayout;

struct DressedBlock {
    std::vector<engine::Vec3> outline, lawn;  // the kerb line and, inside the pavement, the lawn's edge
    bool park = false;
    bool riverside = false;  // between a bank road and the water: trees, no buildings
};

struct BlockPlan {
    std::vector<DressedBlock> blocks;
    std::vector<std::vector<engine::Vec3>> promenades;  // lawn-free paved strips by the river
};

// Draws which blocks are parks from `random`.
BlockPlan planBlocks(const CityLayout& layout, DressingRandom& random);

}  // namespace city
