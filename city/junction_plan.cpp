/*
 * Plans the lanes through a junction and which of them give way. For both lanes of an arm that has
 * a neighbour it picks target arms, classifies the turn and shapes a curve; when the whole set
 * stands, it compares the curves in pairs and sets the waiting flags. The plan depends on the
 * layout, the seed and the junction's number, so planning junctions in another order changes
 * nothing.
 */
#include "city/junction_plan.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <random>

#include "city/city_layout.h"

namespace city {

using engine::Vec3;

namespace {

constexpr int kConflictSamples = 16;
constexpr float kStraightCosine = 0.7071f;  // within 45 degrees of the incoming heading is straight on
constexpr float kQuarterCircleHandle = 0.5523f;

Turn classify(const Vec3& heading, const Vec3& out) {
    if (glm::dot(heading, out) >= kStraightCosine) return Turn::Straight;
    return glm::dot(out, rightOf(heading)) > 0 ? Turn::Right : Turn::Left;
}

// Where the line through a along da meets the line through b along db (horizontal plane); false when
// they are parallel.
bool meet(const Vec3& a, const Vec3& da, const Vec3& b, const Vec3& db, Vec3& at) {
    const float det = da.x * db.z - da.z * db.x;
    if (std::abs(det) < 1e-4f) return false;
    const Vec3 d = b - a;
    const float s = (d.x * db.z - d.z * db.x) / det;
    at = a + da * s;
    // Also false when the meeting point lies behind a, though `at` is written. From (0, 0, 0)
    // along +Z and from (5, 0, 5) along -X, det is 1, s is 5 and the lines meet at (0, 0, 5).
    return s > 0;
}

LaneCurve shape(const Vec3& start, const Vec3& heading, const Vec3& end, const Vec3& out, Turn turn,
                bool quadratic) {
    LaneCurve curve{start, {}, end};
    const float span = glm::distance(start, end);
    if (turn == Turn::Straight) {
        // On the grid's axis the lane is a plain segment; a junction set off the grid bends it gently.
        const float sideways = std::abs(glm::dot(end - start, rightOf(heading)));
        // Without controls the curve is a segment. More than 5 cm sideways, or directions over
        // about 0.8 degrees apart, bring in two controls, which keep the ends in line with the
        // arms.
        if (sideways > 0.05f || glm::dot(heading, out) < 0.9999f) {
            curve.controls = {start + heading * (span / 3), end - out * (span / 3)};
        }
        return curve;
    }
    Vec3 corner;
    if (!meet(start, heading, end, -out, corner)) {
        curve.controls = {start + heading * (span / 3), end - out * (span / 3)};
    } else if (quadratic) {
        curve.controls = {corner};
    } else {
        // With this share of the distance to the corner, a cubic through a right angle comes close
        // to a quarter circle: 10 m on both sides give handles of 5.523 m.
        curve.controls = {start + heading * (glm::distance(start, corner) * kQuarterCircleHandle),
                          end - out * (glm::distance(end, corner) * kQuarterCircleHandle)};
    }
    return curve;
}

float segmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
    return glm::distance(p, a + ab * t);
}

// Lanes of the unhindered axis first, then right turns, then the rest: the first lanes that keep clear
// of each other flow freely.
int priority(const JunctionLane& lane, int freeAxis) {
    // With freeAxis 0, straight lanes from even arms rank 0, right turns 1, straight lanes from
    // odd arms 2 and left turns 3.
    if (lane.turn == Turn::Straight) return lane.fromArm % 2 == freeAxis ? 0 : 2;
    return lane.turn == Turn::Right ? 1 : 3;
}

void assignWaits(std::vector<JunctionLane>& lanes, int freeAxis) {
    const std::size_t n = lanes.size();
    std::vector<std::vector<bool>> conflict(n, std::vector<bool>(n, false));
    std::vector<int> conflicts(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            if (!lanesConflict(lanes[a], lanes[b])) continue;
            conflict[a][b] = conflict[b][a] = true;
            ++conflicts[a];
            ++conflicts[b];
        }
    }
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    // The sort is stable, so lanes of equal rank keep the order they were planned in and the
    // result is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return priority(lanes[a], freeAxis) < priority(lanes[b], freeAxis);
    });
    std::vector<std::size_t> unmarked;
    for (std::size_t i : order) {
        if (conflicts[i] == 0) {
            lanes[i].dontWait = true;
            continue;
        }
        // Checked against the lanes left unmarked, not those already waiting. If A conflicts with
        // B and B with C, but A not with C, then in that order A stays unmarked, B waits, and C
        // stays unmarked too, as B already yields.
        const bool clear =
            std::none_of(unmarked.begin(), unmarked.end(), [&](std::size_t u) { return conflict[i][u]; });
        if (clear) {
            unmarked.push_back(i);
        } else {
            lanes[i].waitForClear = true;
        }
    }
}

}  // namespace

bool lanesConflict(const JunctionLane& a, const JunctionLane& b) {
    // Lanes from the same entry start at one point and would otherwise count as conflicting.
    if (a.fromArm == b.fromArm && a.fromLane == b.fromLane) return false;
    const std::vector<Vec3> pa = a.curve.samples(kConflictSamples), pb = b.curve.samples(kConflictSamples);
    for (std::size_t i = 0; i < pa.size(); ++i) {
        for (std::size_t j = 0; j + 1 < pb.size(); ++j) {
            if (segmentDistance(pa[i], pb[j], pb[j + 1]) < kLaneConflictDistance) return true;
        }
    }
    // Tested the other way round as well, since the closest sample can belong to either lane.
    for (std::size_t j = 0; j < pb.size(); ++j) {
        for (std::size_t i = 0; i + 1 < pa.size(); ++i) {
            if (segmentDistance(pb[j], pa[i], pa[i + 1]) < kLaneConflictDistance) return true;
        }
    }
    return false;
}

// The junction's number is raised by 1 in the seed, since junction 0 would otherwise multiply to
// zero and use the bare seed.
std::vector<JunctionLane> planJunction(const CityLayout& layout, int junction, std::uint64_t seed) {
    // Per junction, so that a junction's plan does not depend on how many lanes came before it.
    std::mt19937_64 random(seed ^ (0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(junction + 1)));
    const int freeAxis = static_cast<int>(random() % 2);
    std::vector<JunctionLane> lanes;
    for (int from = 0; from < CityLayout::kArms; ++from) {
        if (layout.neighbour(junction, from) < 0) continue;
        const Vec3 heading = -layout.armDirection(junction, from);
        for (int lane = 0; lane < 2; ++lane) {
            const std::size_t firstOfLane = lanes.size();
            const Turn sideTurn = lane == 0 ? Turn::Left : Turn::Right;
            // The second pass runs just when the first added nothing: the left lane at a junction
            // whose one way out is a right turn still gets that turn.
            for (int pass = 0; pass < 2 && lanes.size() == firstOfLane; ++pass) {
                for (int to = 0; to < CityLayout::kArms; ++to) {
                    if (to == from || layout.neighbour(junction, to) < 0) continue;
                    const Vec3 out = layout.armDirection(junction, to);
                    const Turn turn = classify(heading, out);
                    // First pass: the usual moves of the lane; second: whatever way the junction allows.
                    if (pass == 0 && turn != Turn::Straight && turn != sideTurn) continue;
                    JunctionLane plan;
                    plan.fromArm = from;
                    plan.fromLane = lane;
                    plan.toArm = to;
                    plan.toLane = lane;
                    plan.turn = turn;
                    // Drawn for straight lanes too, which ignore it, so the stream advances once
                    // per planned lane.
                    const bool quadratic = random() % 2 == 0;
                    plan.curve = shape(layout.entryPoint(junction, from, lane), heading,
                                       layout.exitPoint(junction, to, lane), out, turn, quadratic);
                    lanes.push_back(std::move(plan));
                }
            }
        }
    }
    // Needs the complete set, as a lane's flags depend on its conflicts with the others.
    assignWaits(lanes, freeAxis);
    return lanes;
}

}  // namespace city
