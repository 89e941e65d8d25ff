#pragma once
// The city's lane network as the traffic manager reads it: the ordinary roads between neighbouring
// junctions (four lanes each, IntersectionID -1) and one intersection piece per junction (IntersectionID
// = the junction's number) holding every lane through it, each lane a curve on its own start point
// object, joined at its end to every lane a vehicle may continue into.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "traffic/traffic_records.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace city {

class CityLayout;

struct LaneNetwork {
    traffic::MapTrafficData map;
    int ordinaryRoadCount = 0;  // roads 0 .. ordinaryRoadCount-1 are ordinary; junction j's piece follows as
                                // road ordinaryRoadCount + j
    engine::Ref<engine::SceneObject> root;  // "LaneNetwork", parent of every road object
};

// Builds the lane objects into the scene (inside the caller's creation batch, so the curves' creation
// steps see their finished fields) and the map that names them. Ordinary road lanes 0 and 1 run from
// the road's first junction (west or south) to its second, inner then outer; lanes 2 and 3 back.
LaneNetwork buildLaneNetwork(engine::Scene& scene, const CityLayout& layout, std::uint64_t seed);

}  // namespace city
