#pragma once
// The stone wall round the ground (the grass reaches one junction spacing past the outer roads, and
// without it a rider rides off the edge into nothing), and the fall catcher under the whole world.
namespace city {

struct DressingContext;

void buildBoundary(DressingContext& dressing);

}  // namespace city
