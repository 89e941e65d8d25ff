#pragma once
// Stateless quadratic and cubic Bezier formulas. Every point and derivative except the quadratic
// derivative clamps t to [0, 1].
#include "engine/core/types.h"

namespace traffic {

class Bezier {
  public:
    static engine::Vec3 GetPoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float t);
    static engine::Vec3 GetFirstDerivative(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, float t);
    static engine::Vec3 GetPoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
    static engine::Vec3 GetFirstDerivative(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3,
                                           float t);
    // Sum of the chords between Accuracy samples at t = i / Accuracy (t = 1 itself is not sampled);
    // an accuracy below 2 is refused with an error line and gives 0.
    static float GetLength(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, int Accuracy = 10);
    static float GetLength(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3,
                           int Accuracy = 10);
};

}  // namespace traffic
