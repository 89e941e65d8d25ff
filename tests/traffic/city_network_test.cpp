// The generated lane network: sound for the manager, repeatable for a seed, joined end to start, with
// headings that follow the curves and junction lanes that never let crossing traffic in together.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <ostream>
#include <string>

#include "engine/core/rotation.h"
#include "engine/core/scene_object.h"
#include "tests/traffic/city_fixture.h"
#include "traffic/network_check.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

// The two sizes count junctions along x and z, not roads; the number of roads follows from them in
// the test below.
struct CitySize {
    int x, z;
    std::uint64_t seed;
};

// This text becomes part of the test's name, where GoogleTest wants only letters, digits and
// underscores, and each case must get a different one: {3, 6, 9} gives 3x6Seed9.
std::string describe(const CitySize& size) {
    return std::to_string(size.x) + "x" + std::to_string(size.z) + "Seed" + std::to_string(size.seed);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CitySize; a failed case then prints its readable form instead of raw bytes.
void PrintTo(const CitySize& size, std::ostream* out) {
    *out << describe(size);
}

class CityNetworkSizes : public ::testing::TestWithParam<CitySize> {};

TEST_P(CityNetworkSizes, PassesTheNetworkCheckWithNoDeadEnds) {
    const CitySize size = GetParam();
    city::CityOptions options;
    options.junctionsX = size.x;
    options.junctionsZ = size.z;
    options.seed = size.seed;
    options.buildNavigation = false;
    CityScene city(options);
    ASSERT_TRUE(city.city.built());
    const MapTrafficData& map = city.map();
    EXPECT_EQ(FindNetworkFaults(map), std::vector<std::string>{});

    const int junctions = size.x * size.z;
    // Each junction joins its neighbour along x and along z, so a row of n junctions has n - 1
    // roads. For 3 by 6 that is 2 * 6 + 3 * 5 = 27 ordinary roads, and 18 junction pieces make 45
    // in all.
    const int ordinary = (size.x - 1) * size.z + size.x * (size.z - 1);
    ASSERT_EQ(map.RoadCount, ordinary + junctions);
    EXPECT_EQ(city.city.ordinaryRoadCount, ordinary);
    for (int r = 0; r < map.RoadCount; ++r) {
        const TrafficRoadData& road = map.RoadData[static_cast<std::size_t>(r)];
        SCOPED_TRACE("road " + std::to_string(r));
        // Ordinary roads take the first indices and the junction pieces follow in junction order.
        // In the 2 by 2 city ordinary is 4, so roads 0 to 3 carry -1 and roads 4 to 7 carry
        // intersections 0 to 3.
        EXPECT_EQ(road.IntersectionID, r < ordinary ? -1 : r - ordinary);
        if (r < ordinary) {
            EXPECT_EQ(road.LaneCount, 4);
        }
        for (const TrafficLaneData& lane : road.Lanes) {
            EXPECT_GE(lane.JointLaneCount, 1);
            // Ordinary lanes flow into junctions and junction lanes into ordinary roads.
            for (const JointLaneData& joint : lane.JointLanes)
                EXPECT_NE(joint.RoadID < ordinary, r < ordinary);
            // The curve holds its own copy of the lane's wait flags, so both places must say the
            // same.
            EXPECT_EQ(lane.Bezier->WaitForClearIntersection, lane.WaitForClearIntersection);
            EXPECT_EQ(lane.Bezier->DontWaitForThisLane, lane.DontWaitForThisLane);
            EXPECT_EQ(lane.Bezier->IsIntersection, r >= ordinary);
            // Waiting is decided on the junction lanes alone; an ordinary lane carries neither
            // flag.
            if (r < ordinary) {
                EXPECT_FALSE(lane.WaitForClearIntersection || lane.DontWaitForThisLane);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, CityNetworkSizes,
                         ::testing::Values(CitySize{2, 2, 1}, CitySize{7, 7, 1}, CitySize{7, 7, 42},
                                           CitySize{3, 6, 9}, CitySize{12, 4, 77}),
                         [](const ::testing::TestParamInfo<CitySize>& info) { return describe(info.param); });

// Everything a vehicle or the editor reads of a lane, as text, to compare two builds.
std::string describe(const MapTrafficData& map) {
    // Only x and z of the points go in, at the six decimals of std::to_string, so a difference in
    // height would not show. The joined lanes are written in stored order, so a mere reordering
    // counts as a difference.
    std::string text;
    for (const TrafficRoadData& road : map.RoadData) {
        for (const TrafficLaneData& lane : road.Lanes) {
            for (const Vec3& p : lane.Bezier->CachedPoints) {
                text += std::to_string(p.x) + ',' + std::to_string(p.z) + ' ';
            }
            text += std::to_string(lane.Bezier->BezierPoints.size());
            text += lane.WaitForClearIntersection ? 'W' : '-';
            text += lane.DontWaitForThisLane ? 'D' : '-';
            for (const JointLaneData& j : lane.JointLanes)
                text += std::to_string(j.RoadID) + '.' + std::to_string(j.LaneID) + ' ';
            text += '\n';
        }
    }
    return text;
}

TEST(CityNetwork, IsTheSameForASeedAndDiffersForAnother) {
    city::CityOptions options;
    options.junctionsX = 4;
    options.junctionsZ = 3;
    options.buildNavigation = false;
    options.seed = 5;
    CityScene first(options), second(options);
    // Only the seed changes between the builds; with another grid size the texts would differ
    // whatever the seed did.
    options.seed = 6;
    CityScene other(options);
    EXPECT_EQ(describe(first.map()), describe(second.map()));
    EXPECT_NE(describe(first.map()), describe(other.map()));
}

// The curve's cache is what the curve's own refresh reads from the objects: its start object, the
// control points in order, and the end point; its stored length is the sampled estimate.
TEST(CityNetwork, CachesAgreeWithTheAuthoredObjects) {
    CityScene city;
    for (const TrafficRoadData& road : city.map().RoadData) {
        for (const TrafficLaneData& lane : road.Lanes) {
            const LaneBezierHandler& c = *lane.Bezier;
            // These two are assertions, not expectations, because the lines below dereference
            // EndPoint and would crash on a null one.
            ASSERT_TRUE(c.IsStartPoint);
            ASSERT_TRUE(c.EndPoint);
            EXPECT_EQ(c.CachedPoints[0], c.transform().position());
            EXPECT_EQ(c.CachedPoints[3], c.EndPoint->position());
            EXPECT_EQ(lane.StartLane.get(), &c.transform());
            EXPECT_EQ(lane.EndLane.get(), c.EndPoint.get());
            // The cache has four slots with the ends in 0 and 3, which leaves slots 1 and 2 for
            // control points. A third one would be compared with the end point's slot.
            ASSERT_LE(c.BezierPoints.size(), 2u);
            for (std::size_t i = 0; i < c.BezierPoints.size(); ++i) {
                EXPECT_EQ(c.BezierPoints[i]->parent(), &c.transform());
                EXPECT_NEAR(glm::distance(c.CachedPoints[i + 1], c.BezierPoints[i]->position()), 0, 1e-4);
            }
            const auto& p = c.CachedPoints;
            // The number of control points picks the curve: none is a straight line, one uses slot
            // 1 only, two use both. Slot 2 is left out of the one-point case.
            const float expected = c.BezierPoints.empty()       ? glm::distance(p[0], p[3])
                                   : c.BezierPoints.size() == 1 ? Bezier::GetLength(p[0], p[1], p[3])
                                                                : Bezier::GetLength(p[0], p[1], p[2], p[3]);
            EXPECT_FLOAT_EQ(c.CachedLength, expected);
            EXPECT_GT(c.CachedLength, 1);
        }
    }
}

// Lanes join without a gap and without a kink: a vehicle moving on keeps its place and heading.
TEST(CityNetwork, EveryLaneEndsWhereEachJoinedLaneStarts) {
    CityScene city;
    const MapTrafficData& map = city.map();
    for (const TrafficRoadData& road : map.RoadData) {
        for (const TrafficLaneData& lane : road.Lanes) {
            for (const JointLaneData& joint : lane.JointLanes) {
                const TrafficLaneData& next = map.RoadData[static_cast<std::size_t>(joint.RoadID)]
                                                  .Lanes[static_cast<std::size_t>(joint.LaneID)];
                EXPECT_LT(glm::distance(lanePoint(lane, 1), lanePoint(next, 0)), 1e-3f);
                // The six cached headings stand at steps of 0.2 in t, so index 5 is the lane's end
                // and index 0 the next lane's start.
                const Vec3 arriving = lane.Bezier->CachedDir[5] * engine::kForward;
                const Vec3 leaving = next.Bezier->CachedDir[0] * engine::kForward;
                EXPECT_LT(engine::angleBetween(arriving, leaving), 1.0f);
            }
        }
    }
}

// Each heading looks along the curve at t = 0, 0.2, ... 1 (a finite difference of the points), level.
TEST(CityNetwork, CachedHeadingsFollowTheCurve) {
    CityScene city;
    int curved = 0;
    for (const TrafficRoadData& road : city.map().RoadData) {
        for (const TrafficLaneData& lane : road.Lanes) {
            curved += lane.Bezier->BezierPoints.empty() ? 0 : 1;
            for (int i = 0; i < 6; ++i) {
                const float t = static_cast<float>(i) / 5;
                // The span is cut off at the curve's ends: t = 0.4 compares 0.39 with 0.41, but t
                // = 0 compares 0 with 0.01 and t = 1 compares 0.99 with 1.
                const float a = std::max(0.0f, t - 0.01f), b = std::min(1.0f, t + 0.01f);
                const Vec3 along = glm::normalize(lanePoint(lane, b) - lanePoint(lane, a));
                const engine::Quat q = lane.Bezier->CachedDir[static_cast<std::size_t>(i)];
                EXPECT_LT(engine::angleBetween(q * engine::kForward, along), 1.0f) << "t = " << t;
                EXPECT_LT(engine::angleBetween(q * engine::kUp, engine::kUp), 0.01f);
            }
        }
    }
    // Without a curved lane in the city the heading checks would prove little, since a straight
    // lane has one heading throughout.
    EXPECT_GT(curved, 0);
}

// The manager's rule for moving onto a lane of an intersection piece, written out here.
bool mayEnter(const TrafficRoadData& piece, std::size_t lane, const std::vector<bool>& occupied) {
    // A waiting lane is held by each occupied lane not marked DontWaitForThisLane. An unmarked
    // lane is held only by an occupied waiting lane, so two unmarked lanes may fill together. A
    // lane marked only DontWaitForThisLane is not held at all.
    const TrafficLaneData& target = piece.Lanes[lane];
    for (std::size_t other = 0; other < piece.Lanes.size(); ++other) {
        if (other == lane || !occupied[other]) continue;
        const TrafficLaneData& busy = piece.Lanes[other];
        if (target.WaitForClearIntersection) {
            if (!busy.DontWaitForThisLane) return false;
        } else if (!target.DontWaitForThisLane && busy.WaitForClearIntersection) {
            return false;
        }
    }
    return true;
}

// Works in the ground plane: side() is a cross product whose sign tells on which side of a line a
// point lies, and segments cross when each has its ends on both sides of the other. For
// (0,0)-(2,2) and (0,2)-(2,0) the values are -4, 4 and 4, -4, so they cross. A value near zero
// means an end touches the line and passes too, which lets merges count.
bool segmentsCross(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    auto side = [](Vec3 o, Vec3 p, Vec3 q) { return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x); };
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0) != (d2 > 0) || std::abs(d1) < 1e-6f || std::abs(d2) < 1e-6f) &&
           ((d3 > 0) != (d4 > 0) || std::abs(d3) < 1e-6f || std::abs(d4) < 1e-6f);
}

// Two lanes cross when their centre lines meet (a merge into one lane counts); lanes leaving the
// same lane only part.
bool lanesCross(const TrafficLaneData& a, const TrafficLaneData& b) {
    if (glm::distance(lanePoint(a, 0), lanePoint(b, 0)) < 0.01f) return false;
    // 33 samples include both ends and give 32 straight pieces per lane, so the shared end point
    // of a merge is among those compared.
    const auto pa = laneSamples(a, 33), pb = laneSamples(b, 33);
    for (std::size_t i = 0; i + 1 < pa.size(); ++i) {
        for (std::size_t j = 0; j + 1 < pb.size(); ++j) {
            if (segmentsCross(pa[i], pa[i + 1], pb[j], pb[j + 1])) return true;
        }
    }
    return false;
}

class CityJunctions : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(CityJunctions, CrossingLanesAreNeverEnterableTogether) {
    city::CityOptions options;
    options.junctionsX = 5;
    options.junctionsZ = 4;
    options.seed = GetParam();
    options.buildNavigation = false;
    CityScene city(options);
    int crossings = 0, together = 0;
    // Starting at the ordinary road count leaves only junction pieces: in this 5 by 4 city that is
    // 4 * 4 + 5 * 3 = 31, so roads 31 to 50.
    for (int r = city.city.ordinaryRoadCount; r < city.map().RoadCount; ++r) {
        const TrafficRoadData& piece = city.map().RoadData[static_cast<std::size_t>(r)];
        const std::size_t n = piece.Lanes.size();
        for (std::size_t a = 0; a < n; ++a) {
            // Both orders of a pair are tried, because mayEnter() asks about one lane entering
            // while the other is occupied.
            for (std::size_t b = 0; b < n; ++b) {
                if (a == b) continue;
                // One occupied lane at a time is enough: mayEnter() refuses as soon as a single
                // lane blocks, so further occupied lanes can only add refusals.
                std::vector<bool> occupied(n, false);
                occupied[b] = true;
                if (lanesCross(piece.Lanes[a], piece.Lanes[b])) {
                    ++crossings;
                    EXPECT_FALSE(mayEnter(piece, a, occupied))
                        << "junction " << piece.IntersectionID << " lanes " << a << ", " << b;
                } else {
                    together += mayEnter(piece, a, occupied) ? 1 : 0;
                }
            }
        }
    }
    // Guards against an empty pass: if lanesCross() found nothing, the expectation inside the loop
    // would not have run.
    EXPECT_GT(crossings, 0);
    EXPECT_GT(together, 0);  // lanes that keep apart do flow at once
}

INSTANTIATE_TEST_SUITE_P(Seeds, CityJunctions, ::testing::Values(1u, 2u, 1234u));

}  // namespace
}  // namespace traffic::testing
