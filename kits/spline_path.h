#pragma once
// A smooth path through its object's children (the nodes, in child order): a centripetal Catmull-Rom
// curve through every node, open at both ends, measured by arc length so a mover can keep an even pace.
// The nodes are read when asked (rebuild()) or on first use.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace kits {

class SplinePath : public engine::Component {
  public:
    // Reads the nodes again and measures the curve.
    void rebuild();
    float length() const;                            // metres along the curve
    engine::Vec3 pointAt(float distance) const;      // clamped to 0..length()
    engine::Vec3 directionAt(float distance) const;  // unit tangent there
    std::size_t nodeCount() const;
    const std::vector<engine::Vec3>& nodes() const;

  private:
    void build() const;  // the cache below is mutable: reading a path may fill it
    void ensureBuilt() const;
    engine::Vec3 curve(std::size_t segment, float t) const;

    mutable bool built_ = false;
    mutable std::vector<engine::Vec3> nodes_;
    // Arc-length table: the curve sampled evenly in its parameter, cumulative metres per sample.
    mutable std::vector<engine::Vec3> samples_;
    mutable std::vector<float> distances_;
};

}  // namespace kits
