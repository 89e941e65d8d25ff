/*
 * Plants a lot with trees, scattered or in a row, and gives a park its ramp; the draws come from
 * the dressing's shared generator, so an extra one here shifts whatever is drawn later.
 */
#include "city/parks.h"

#include <random>

#include "city/buildings.h"
#include "city/city_dressing.h"
#include "city/dressing_context.h"
#include "city/ramps.h"
#include "city/street_furniture.h"
#include "engine/core/random_draw.h"

namespace city {

namespace {
constexpr float kKerb = CityDressingLevels::kKerb;
}

void plantPark(DressingContext& dressing, const Lot& lot) {
    auto& random = dressing.random;
    const float x0 = lot.x0, x1 = lot.x1, z0 = lot.z0, z1 = lot.z1;
    const int trees = engine::drawInt(random, 10, 19);
    for (int i = 0; i < trees; ++i)
        placeTree(dressing, {uniform(random, x0, x1), 0, uniform(random, z0, z1)}, kKerb + 0.01f);
    placeRamp(dressing, {(x0 + x1) / 2, kKerb, z0 + 2}, {0, 0, 1});
}

void plantRiverside(DressingContext& dressing, const Lot& lot) {
    // A strip 6 m long or shorter gets no tree.
    for (float x = lot.x0 + 6; x < lot.x1; x += uniform(dressing.random, 9, 16))
        placeTree(dressing, {x, 0, (lot.z0 + lot.z1) / 2}, kKerb + 0.01f);
}

}  // namespace city
