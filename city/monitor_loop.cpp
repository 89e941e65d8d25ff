/*
 * Lays a closed rectangle of junction centres about the middle of the grid and turns a travelled
 * distance into a point on it. aroundCentre stores the corners with the distance at which each is
 * reached, and at() searches those distances for the current leg. Distances are measured along the
 * centre lines; the lane offset is added last.
 */
#include "city/monitor_loop.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "city/city_layout.h"

namespace city {

using engine::Vec3;

MonitorLoop MonitorLoop::aroundCentre(const CityLayout& layout, int blocks) {
    // The upper bound must not fall below 1, so the grid needs two junctions each way.
    const int bx = std::clamp(blocks, 1, layout.junctionsX() - 1);
    const int bz = std::clamp(blocks, 1, layout.junctionsZ() - 1);
    const int x0 = (layout.junctionsX() - 1 - bx) / 2, z0 = (layout.junctionsZ() - 1 - bz) / 2;
    MonitorLoop loop;
    // East along the south side, north, west along the north side, back south: anticlockwise.
    for (int x = x0; x < x0 + bx; ++x) loop.corners_.push_back(layout.junction(layout.junctionIndex(x, z0)));
    // Each side leaves out its final corner because the next side begins with it; 2 x 2 blocks
    // give 8 corners, none twice.
    for (int z = z0; z < z0 + bz; ++z)
        loop.corners_.push_back(layout.junction(layout.junctionIndex(x0 + bx, z)));
    for (int x = x0 + bx; x > x0; --x)
        loop.corners_.push_back(layout.junction(layout.junctionIndex(x, z0 + bz)));
    for (int z = z0 + bz; z > z0; --z) loop.corners_.push_back(layout.junction(layout.junctionIndex(x0, z)));
    for (std::size_t i = 0; i < loop.corners_.size(); ++i) {
        loop.startsAt_.push_back(loop.length_);
        loop.length_ += glm::distance(loop.corners_[i], loop.corners_[(i + 1) % loop.corners_.size()]);
    }
    return loop;
}

Vec3 MonitorLoop::at(float distance) const {
    if (corners_.empty() || length_ <= 0) return Vec3(0);
    float d = std::fmod(distance, length_);
    // fmod keeps the sign, so a negative distance is brought round from the end.
    if (d < 0) d += length_;
    // The first corner beyond d; the leg starts one before it. With 100 m legs, d = 250 finds the
    // corner at 300, so i = 2 and t = 0.5. The first start is 0, so there is always one before.
    const auto next = std::upper_bound(startsAt_.begin(), startsAt_.end(), d);
    const std::size_t i = static_cast<std::size_t>(next - startsAt_.begin()) - 1;
    const Vec3 a = corners_[i], b = corners_[(i + 1) % corners_.size()];
    const Vec3 along = glm::normalize(b - a);
    const float t = (d - startsAt_[i]) / glm::distance(a, b);
    return a + (b - a) * t + rightOf(along) * CityLayout::kInnerLaneOffset;
}

}  // namespace city
