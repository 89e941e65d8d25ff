#pragma once
// The shape of one authored lane, and writing it into a lane's curve component the way the editor
// would: the start point object carries the component, its control points are child objects, and the
// cached points, length and the six headings (t = 0, 0.2, ... 1) are filled from the same formulas the
// curve answers with at run time.
#include <vector>

#include "engine/core/types.h"

namespace engine {
class Transform;
}
namespace traffic {
class LaneBezierHandler;
}

namespace city {

struct LaneCurve {
    engine::Vec3 start{0};
    std::vector<engine::Vec3> controls;  // 0, 1 (quadratic) or 2 (cubic) control points
    engine::Vec3 end{0};

    engine::Vec3 point(float t) const;     // t in 0..1
    engine::Vec3 velocity(float t) const;  // derivative along t
    // The sampled length the lane reports: 10 chords for a curve, the exact distance for a segment.
    float length() const;
    // Points at equal steps of t, both ends included; count >= 2.
    std::vector<engine::Vec3> samples(int count) const;
};

// Fills the lane's component on its start object (which must sit at curve.start): control point
// children named "Bezier 0" and "Bezier 1", EndPoint, IsStartPoint, and the caches.
void authorLaneCurve(traffic::LaneBezierHandler& lane, const LaneCurve& curve, engine::Transform& endPoint);

}  // namespace city
