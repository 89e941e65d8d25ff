#pragma once
// Rides a bike along a closed route of points without a player: each frame it aims the bike at the
// next point, holds a riding speed (slower where the route turns) and moves on to the following point
// once near. Scripted rides (tests, benchmarks, an attract mode) put it on any object.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace kits {
class MotorbikeController;
}

namespace city {
class CityLayout;
}

namespace ride {

class RouteRider : public engine::Component {
  public:
    engine::Ref<kits::MotorbikeController> bike;
    std::vector<engine::Vec3> route;  // world points in riding order; the route closes on itself
    float cruiseKmh = 32;             // km/h on the straight
    float cornerKmh = 18;             // km/h while the next point lies well off the bike's heading
    float reachMetres = 7;            // metres from a point at which the rider aims at the next one

    int pointsPassed() const { return passed_; }

    void onFrame() override;

  private:
    std::size_t next_ = 0;
    int passed_ = 0;
};

// The route round the block between junction columns x, x + 1 and rows z, z + 1, clockwise seen from
// above (right turns only) on the outer lane: three points a side.
std::vector<engine::Vec3> blockRoute(const city::CityLayout& layout, int x, int z);

}  // namespace ride
