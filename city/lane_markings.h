#pragma once
// The paint on the roads: centre lines, dashed lane lines and stop lines at the junctions, one merged
// mesh "LaneMarkings" on the "Road" layer below the dressing's root.
namespace city {

struct DressingContext;

void buildLaneMarkings(DressingContext& dressing);

}  // namespace city
