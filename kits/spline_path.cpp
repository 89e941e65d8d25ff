/*
 * Turns the positions of an object's children into a smooth curve that is queried by distance
 * along it. Building copies the nodes, then walks the segments to fill two parallel tables: points
 * on the curve and the length run up to each. Queries build the tables if that has not been done
 * and then interpolate between entries, so a child moved later has no effect until rebuild() runs.
 */
#include "kits/spline_path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace kits {
namespace {

// Five nodes make 4 segments and 4 * 32 + 1 = 129 table entries.
constexpr int kSamplesPerSegment = 32;  // arc-length table resolution

// Centripetal Catmull-Rom knot step: no cusps or loops where nodes bunch up.
float knot(const engine::Vec3& a, const engine::Vec3& b) {
    // The floor keeps neighbouring knots apart, so coinciding nodes cannot cause a division by
    // zero in curve().
    return std::max(1e-4f, std::sqrt(glm::distance(a, b)));
}

}  // namespace

void SplinePath::rebuild() {
    build();
}

void SplinePath::build() const {
    nodes_.clear();
    for (const engine::Transform* child : transform().children()) nodes_.push_back(child->position());
    samples_.clear();
    distances_.clear();
    // Set before the empty check, so a path without children is not scanned again on every query.
    built_ = true;
    if (nodes_.empty()) return;
    samples_.push_back(nodes_.front());
    distances_.push_back(0);
    for (std::size_t s = 0; s + 1 < nodes_.size(); ++s) {
        // Starts at 1 because the point at 0 is already in the table as the end of the previous
        // segment, or as the first node.
        for (int i = 1; i <= kSamplesPerSegment; ++i) {
            const engine::Vec3 p = curve(s, static_cast<float>(i) / kSamplesPerSegment);
            distances_.push_back(distances_.back() + glm::distance(samples_.back(), p));
            samples_.push_back(p);
        }
    }
}

void SplinePath::ensureBuilt() const {
    if (!built_) build();
}

// Blends four nodes in three rounds of linear interpolation. Needs segment + 1 to be a valid node
// index.
engine::Vec3 SplinePath::curve(std::size_t segment, float t) const {
    // The ends are mirrored so the curve starts and stops exactly at the first and last node.
    const engine::Vec3& p1 = nodes_[segment];
    const engine::Vec3& p2 = nodes_[segment + 1];
    const engine::Vec3 p0 = segment > 0 ? nodes_[segment - 1] : p1 * 2.0f - p2;
    const engine::Vec3 p3 = segment + 2 < nodes_.size() ? nodes_[segment + 2] : p2 * 2.0f - p1;
    const float t0 = 0;
    const float t1 = t0 + knot(p0, p1);
    const float t2 = t1 + knot(p1, p2);
    const float t3 = t2 + knot(p2, p3);
    // Only the middle knot span is walked: t = 0 yields p1 and t = 1 yields p2, so neighbouring
    // segments meet at their shared node.
    const float u = t1 + (t2 - t1) * t;
    const engine::Vec3 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
    const engine::Vec3 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
    const engine::Vec3 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
    const engine::Vec3 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
    const engine::Vec3 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
    return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

float SplinePath::length() const {
    ensureBuilt();
    return distances_.empty() ? 0 : distances_.back();
}

std::size_t SplinePath::nodeCount() const {
    ensureBuilt();
    return nodes_.size();
}

const std::vector<engine::Vec3>& SplinePath::nodes() const {
    ensureBuilt();
    return nodes_;
}

engine::Vec3 SplinePath::pointAt(float distance) const {
    ensureBuilt();
    if (samples_.empty()) return transform().position();
    if (samples_.size() == 1 || !std::isfinite(distance)) return samples_.front();
    const float d = std::clamp(distance, 0.0f, distances_.back());
    const auto it = std::lower_bound(distances_.begin(), distances_.end(), d);
    // A distance of 0 finds entry 0, which has no predecessor, hence the minimum of 1. With
    // distances 0, 2, 5 and d = 3, i is 2 and f is 1/3.
    const std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - distances_.begin()));
    const float span = distances_[i] - distances_[i - 1];
    // Coinciding nodes can repeat a distance, leaving a span of zero.
    const float f = span > 0 ? (d - distances_[i - 1]) / span : 0;
    return samples_[i - 1] + (samples_[i] - samples_[i - 1]) * f;
}

engine::Vec3 SplinePath::directionAt(float distance) const {
    const float l = length();
    const float step = 0.25f;
    const float d = std::clamp(distance, 0.0f, l);
    // The window shrinks to one side at the ends: on a path of length 10, distance 10 compares
    // 9.75 with 10.
    const engine::Vec3 a = pointAt(std::max(0.0f, d - step));
    const engine::Vec3 b = pointAt(std::min(l, d + step));
    const engine::Vec3 v = b - a;
    const float n = glm::length(v);
    return n > 1e-6f ? v / n : transform().forward();
}

}  // namespace kits
