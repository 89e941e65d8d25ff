#pragma once
// Street lamps on the pavements facing each road with trees between them, and trees on the grass
// beyond the grid's edge roads; each on the "Props" layer with a collider child on "Obstacle".
#include "engine/core/types.h"

namespace city {

struct DressingContext;

void buildStreetFurniture(DressingContext& dressing);
// A lamp standing on the pavement at `at`, its arm reaching towards the road.
void placeLamp(DressingContext& dressing, const engine::Vec3& at, const engine::Vec3& towardsRoad);
// A tree of a random turn, size and shade standing at `at` on ground at height groundY (metres).
void placeTree(DressingContext& dressing, const engine::Vec3& at, float groundY);

}  // namespace city
