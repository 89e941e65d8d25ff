/*
 * Turns the positions of the child objects into a closed chain of straight legs and answers
 * questions about it by distance. Nothing is cached: each query reads the children again, so moved
 * waypoints count at once, at the cost of a walk over them all. pointAt() and directionAt() use
 * lapLength() and place() to turn a distance into a leg, while nearestDistance() goes the other
 * way, from a position to a distance.
 */
#include "kits/waypoint_circuit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"

namespace kits {

std::vector<engine::Vec3> WaypointCircuit::points() const {
    std::vector<engine::Vec3> out;
    const engine::Transform& t = transform();
    out.reserve(t.childCount());
    for (const engine::Transform* child : t.children()) out.push_back(child->position());
    return out;
}

namespace {

// Metres of one lap through the points; 0 with fewer than two.
float lapLength(const std::vector<engine::Vec3>& p) {
    if (p.size() < 2) return 0;
    float total = 0;
    // The modulo closes the lap with a leg from the last point to the first. Two points 10 m apart
    // therefore give 20 m, out and back.
    for (std::size_t i = 0; i < p.size(); ++i) total += glm::distance(p[i], p[(i + 1) % p.size()]);
    return total;
}

// The leg holding `distance` (wrapped into the lap) and how far along it that is.
struct LegPlace {
    std::size_t leg = 0;
    float along = 0;
    float legLength = 0;
};

// Needs total > 0 and a finite distance, since fmod gives NaN otherwise; both callers check this
// first. On a square with 10 m sides, -5 wraps to 35, and taking off three legs leaves leg 3 with
// along 5.
LegPlace place(const std::vector<engine::Vec3>& p, float total, float distance) {
    LegPlace at;
    float d = std::fmod(distance, total);
    if (d < 0) d += total;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const float leg = glm::distance(p[i], p[(i + 1) % p.size()]);
        // A distance equal to the leg's length stays on that leg, at its end. The last leg takes
        // whatever is left, because rounding in the subtractions can leave d slightly over its
        // length.
        if (d <= leg || i + 1 == p.size()) {
            at.leg = i;
            at.along = std::min(d, leg);
            at.legLength = leg;
            return at;
        }
        d -= leg;
    }
    return at;
}

}  // namespace

float WaypointCircuit::length() const {
    return lapLength(points());
}

engine::Vec3 WaypointCircuit::pointAt(float distance) const {
    const auto p = points();
    if (p.empty()) return transform().position();
    const float total = lapLength(p);
    if (p.size() < 2 || total <= 0 || !std::isfinite(distance)) return p.front();
    const LegPlace at = place(p, total, distance);
    const engine::Vec3& a = p[at.leg];
    const engine::Vec3& b = p[(at.leg + 1) % p.size()];
    return at.legLength > 0 ? a + (b - a) * (at.along / at.legLength) : a;
}

engine::Vec3 WaypointCircuit::directionAt(float distance) const {
    const auto p = points();
    const float total = lapLength(p);
    if (p.size() < 2 || total <= 0 || !std::isfinite(distance)) return transform().forward();
    const LegPlace at = place(p, total, distance);
    const engine::Vec3 leg = p[(at.leg + 1) % p.size()] - p[at.leg];
    const float l = glm::length(leg);
    return l > 0 ? leg / l : transform().forward();
}

std::vector<WaypointCircuit::Corner> WaypointCircuit::corners() const {
    const auto p = points();
    std::vector<Corner> out;
    if (p.size() < 3) return out;
    float at = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const engine::Vec3& before = p[(i + p.size() - 1) % p.size()];
        const engine::Vec3& next = p[(i + 1) % p.size()];
        const engine::Vec2 in(p[i].x - before.x, p[i].z - before.z);
        const engine::Vec2 out2(next.x - p[i].x, next.z - p[i].z);
        float turn = 0;
        // A leg with almost no length on the ground has no heading, so the turn stays 0 there. The
        // clamp keeps rounding from pushing the cosine past 1, where acos gives NaN. Legs along +z
        // and then +x have a dot product of 0, which is 90 degrees.
        if (glm::length(in) > 1e-4f && glm::length(out2) > 1e-4f) {
            const float c = std::clamp(glm::dot(glm::normalize(in), glm::normalize(out2)), -1.0f, 1.0f);
            turn = glm::degrees(std::acos(c));
        }
        out.push_back({at, turn});
        at += glm::distance(p[i], next);
    }
    return out;
}

float WaypointCircuit::nearestDistance(const engine::Vec3& position) const {
    const auto p = points();
    if (p.size() < 2) return 0;
    float best = std::numeric_limits<float>::max();
    float bestDistance = 0;
    float start = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const engine::Vec3& a = p[i];
        const engine::Vec3& b = p[(i + 1) % p.size()];
        const engine::Vec3 leg = b - a;
        const float l2 = glm::dot(leg, leg);
        // The nearest point on the leg as a fraction of it, held between its ends. For a 10 m leg
        // and a position 4 m along it and 3 m to the side, t is 40 / 100 = 0.4 and d is 3.
        const float t = l2 > 0 ? std::clamp(glm::dot(position - a, leg) / l2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::distance(position, a + leg * t);
        // On a tie the earlier leg wins, so a position right on the first waypoint gives 0 and not
        // a whole lap.
        if (d < best) {
            best = d;
            bestDistance = start + t * std::sqrt(l2);
        }
        start += std::sqrt(l2);
    }
    return bestDistance;
}

}  // namespace kits
