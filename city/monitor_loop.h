#pragma once
// A closed ride round the blocks at the city's centre, for the point the traffic is simulated around
// when no bike rides (the simulation runner and the benchmarks): along the roads through the junction
// centres, kept on the inner lane of the way it goes (anticlockwise seen from above).
#include <vector>

#include "engine/core/types.h"

namespace city {

class CityLayout;

class MonitorLoop {
  public:
    // Round `blocks` x `blocks` blocks about the grid's centre (fewer on a smaller grid).
    static MonitorLoop aroundCentre(const CityLayout& layout, int blocks = 2);

    float length() const { return length_; }  // metres
    // The point `distance` metres along the ride (wraps round).
    engine::Vec3 at(float distance) const;
    const std::vector<engine::Vec3>& corners() const { return corners_; }

  private:
    std::vector<engine::Vec3> corners_;  // junction centres in riding order
    std::vector<float> startsAt_;        // distance along the ride at each corner
    float length_ = 0;
};

}  // namespace city
