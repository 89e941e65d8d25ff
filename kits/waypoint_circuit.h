#pragma once
// A closed route: its points are the world positions of its object's children, in child order, and the
// route runs from the last back to the first. Distances are metres along the straight legs, wrapped
// into one lap.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace kits {

class WaypointCircuit : public engine::Component {
  public:
    // The point `distance` metres along the route (any value: it wraps); the object's position when
    // the route has no points.
    engine::Vec3 pointAt(float distance) const;
    // Unit direction of the route at that distance (along its leg).
    engine::Vec3 directionAt(float distance) const;
    float length() const;  // metres of one lap; 0 with fewer than two points
    std::vector<engine::Vec3> points() const;
    // Where the route turns: each waypoint's distance along the lap and how sharply the route turns
    // there (degrees between the leg in and the leg out, on the ground plane).
    struct Corner {
        float distance;
        float turnDeg;
    };
    std::vector<Corner> corners() const;
    // Distance along the route of the point on it nearest to `position`.
    float nearestDistance(const engine::Vec3& position) const;
};

}  // namespace kits
