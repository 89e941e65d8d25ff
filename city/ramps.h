#pragma once
// The jump ramps: a yellow wedge 9 m long rising along its facing, with a collider of its own shape,
// below the dressing's root and listed in CityDressing::ramps.
#include "engine/core/types.h"

namespace city {

struct DressingContext;

// A ramp whose foot stands at `at`, rising towards `facing` (level).
void placeRamp(DressingContext& dressing, const engine::Vec3& at, const engine::Vec3& facing);

}  // namespace city
