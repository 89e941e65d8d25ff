#pragma once
// An axis-aligned box in metres: the bounds of meshes and renderers, and what cameras test.
#include "engine/core/types.h"

namespace engine {

struct BoundingBox {
    Vec3 min{0};  // metres; min <= max on every axis
    Vec3 max{0};  // metres

    // The box of that centre and full size (negative sizes are taken as their magnitude).
    static BoundingBox fromCentreAndSize(const Vec3& centre, const Vec3& size);

    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // Grows the box to hold the point.
    void include(const Vec3& point);
    // True when the point is inside or on the surface.
    bool contains(const Vec3& point) const;
    // The point of the box closest to `point` (the point itself when inside).
    Vec3 nearestPoint(const Vec3& point) const;
    // Metres from the point to the box; 0 inside.
    float distanceTo(const Vec3& point) const;
    // The axis-aligned box around this box's eight corners moved by the matrix.
    BoundingBox transformed(const Mat4& matrix) const;

    friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

}  // namespace engine
