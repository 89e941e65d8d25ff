/*
 * Builds navigation meshes from a few flat rectangles and checks what they answer about nearest
 * points, closest edges and paths. Vertices and indices go through NavMesh::build, and each query
 * then fills a hit or a path that is compared with distances worked out by hand. The fixture tests
 * share one road layout, built afresh for each test. The rest cover input that cannot become a
 * mesh, a mesh that was never built, and the mesh a scene holds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"

namespace engine {
namespace {

// Flat rectangles on y = 0, two triangles each, wound one way or the other.
struct Ground {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;

    void addRect(float x0, float z0, float x1, float z1, bool flipped = false) {
        // Taken before the insert, so the indices point at this rectangle's own corners: a second
        // rectangle has base 4 and adds 4, 5, 6, 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
        std::array<std::uint32_t, 6> tri{0, 1, 2, 0, 2, 3};
        // Swapping the last two corners of each triangle turns its normal from up to down.
        if (flipped) tri = {0, 2, 1, 0, 3, 2};
        for (std::uint32_t i : tri) indices.push_back(base + i);
    }
};

// An L-shaped road 10 m wide: along X from the origin to x = 100, then along Z to z = 100; and a
// separate square island at x 200..220 that no road reaches.
class LShapedRoad : public ::testing::Test {
  protected:
    static Ground layout(bool flipped = false) {
        Ground g;
        // The two arms overlap in the square x 90..100, z 0..10, which is what joins them into one
        // road.
        g.addRect(0, 0, 100, 10, flipped);
        g.addRect(90, 0, 100, 100, flipped);
        g.addRect(200, 0, 220, 20, flipped);
        return g;
    }
    LShapedRoad() {
        const Ground g = layout();
        mesh = NavMesh::build(g.vertices, g.indices).value();
    }
    // Tests x and z only, with 0.1 m of slack. (50, 50) fails because it is past the first arm's z
    // and short of the second arm's x; the island fails on x.
    static bool insideL(const Vec3& p) {
        return p.x >= -0.1f && p.x <= 100.1f && p.z >= -0.1f && p.z <= 100.1f &&
               (p.z <= 10.1f || p.x >= 89.9f);
    }
    NavMesh mesh;
};

TEST_F(LShapedRoad, SamplesFindTheNearestMeshPointWithinTheRadius) {
    ASSERT_FALSE(mesh.empty());
    struct Row {
        Vec3 point;
        float radius;
        bool found;
        float distance;  // when found: metres to the mesh, within 0.6
    };
    // The mesh stops 1 m inside the road, at z = 9 on the first arm. So from z = 16 the distance
    // is 7, and from (50, 12, 20) it is the root of 12² + 11², about 16.3. From x = 150 the road
    // and the island are both about 51 m off, beyond the radius of 30.
    const std::array<Row, 9> rows{{
        {{50, 0, 5}, 1, true, 0},
        {{50, 3, 5}, 5, true, 3},     // above the road: straight down
        {{50, 0, 50}, 5, false, 0},   // in the empty square inside the L
        {{50, 0, 50}, 60, true, 41},  // the kept-in edge of either arm, 1 m in from the road's side
        {{150, 0, 10}, 30, false, 0},
        // A wide search, nearest within a few metres, just out of them, or well away from the road.
        {{50, 0, 16}, 150, true, 7},
        {{50, 7.5f, 5}, 150, true, 7.5f},
        {{50, 12, 20}, 150, true, 16.3f},
        {{50, 0, 30}, 150, true, 21},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.point.x << "," << row.point.y << "," << row.point.z << " r " << row.radius);
        NavHit hit;
        ASSERT_EQ(mesh.samplePosition(row.point, row.radius, hit), row.found);
        EXPECT_EQ(hit.hit, row.found);
        if (!row.found) {
            EXPECT_EQ(hit.position.x, std::numeric_limits<float>::infinity());  // the invalid position
            // A miss has no position to measure, so the distance in its row is not compared.
            continue;
        }
        EXPECT_NEAR(hit.distance, row.distance, 0.6f);
        EXPECT_NEAR(hit.position.y, 0, 0.5f);
        EXPECT_TRUE(insideL(hit.position));
    }
}

TEST_F(LShapedRoad, ClosestEdgeIsTheNearestSideOfTheRoad) {
    struct Row {
        Vec3 point;
        float edgeDistance;  // to the road's side, less the 1 m kept free for the agent
    };
    // At z = 3 the side z = 0 is nearest: 3 - 1 = 2. At z = 6 it is z = 10: 4 - 1 = 3. At x = 96
    // it is x = 100: 4 - 1 = 3.
    for (const Row& row : {Row{{50, 0, 3}, 2}, Row{{50, 0, 6}, 3}, Row{{96, 0, 50}, 3}}) {
        SCOPED_TRACE(row.point.x + row.point.z);
        NavHit hit;
        ASSERT_TRUE(mesh.findClosestEdge(row.point, hit));
        EXPECT_NEAR(hit.distance, row.edgeDistance, 0.6f);
        NavHit sample;
        EXPECT_TRUE(mesh.samplePosition(hit.position, 0.5f, sample));  // the edge point lies on the mesh
    }
    NavHit hit;
    EXPECT_FALSE(mesh.findClosestEdge({50, 0, 50}, hit));  // off the mesh
    EXPECT_EQ(hit.position.x, std::numeric_limits<float>::infinity());
}

TEST_F(LShapedRoad, PathGoesAroundTheCornerComplete) {
    NavPath path;
    const Vec3 from{10, 0, 5}, to{95, 0, 90};
    ASSERT_TRUE(mesh.calculatePath(from, to, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);  // it has to turn
    EXPECT_NEAR(glm::distance(path.corners.front(), from), 0, 0.5f);
    EXPECT_NEAR(glm::distance(path.corners.back(), to), 0, 0.5f);
    float length = 0;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const Vec3 a = path.corners[i - 1], b = path.corners[i];
        length += glm::distance(a, b);
        // The direct line's midpoint, (52.5, 47.5), lies in the empty square, so a path that cut
        // the corner would fail here.
        EXPECT_TRUE(insideL((a + b) * 0.5f)) << "segment " << i << " cuts across the empty square";
    }
    // The direct line is about 120 m; hugging the inner corner near (91, 9) takes about 162 m.
    EXPECT_GT(length, glm::distance(from, to) + 10);
}

TEST_F(LShapedRoad, PathToAnotherIslandIsPartialAndEndsNearestIt) {
    NavPath path;
    // A partial path still returns true, so only the status tells a caller that the goal was not
    // reached.
    ASSERT_TRUE(mesh.calculatePath({10, 0, 5}, {210, 0, 10}, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_TRUE(insideL(path.corners.back()));
    EXPECT_GT(path.corners.back().x, 95);  // the L's end nearest the island
}

TEST_F(LShapedRoad, PathFromOffTheMeshIsInvalid) {
    NavPath path;
    // A leftover corner, to show that a failed query clears the path it is given.
    path.corners.push_back(Vec3(1));
    EXPECT_FALSE(mesh.calculatePath({50, 0, 50}, {10, 0, 5}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(LShapedRoad, WindingDoesNotMatter) {
    const Ground g = layout(true);
    const NavMesh flipped = NavMesh::build(g.vertices, g.indices).value();
    ASSERT_FALSE(flipped.empty());
    EXPECT_EQ(flipped.polygonCount(), mesh.polygonCount());
}

TEST(NavMeshBuild, BadInputFailsNamingTheStep) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* what;
        std::vector<Vec3> vertices;
        std::vector<std::uint32_t> indices;
        const char* step;  // how the failure's detail starts
    };
    // The steep quad rises 20 m over 10 m, about 63 degrees. The narrow strip is 1 m wide, so
    // keeping 1 m free on each side leaves nothing.
    const std::vector<Row> rows{
        {"nothing", {}, {}, "nav: input:"},
        {"index past the vertices", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, {0, 1, 3}, "nav: input:"},
        {"not in threes", {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, {0, 1}, "nav: input:"},
        {"non-finite vertex", {{0, 0, 0}, {0, nan, 10}, {10, 0, 10}}, {0, 1, 2}, "nav: input:"},
        {"only a wall, no depth to lay a grid on",
         {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}},
         {0, 1, 2},
         "nav: grid:"},
        {"too steep to drive",
         {{0, 0, 0}, {0, 20, 10}, {10, 20, 10}, {10, 0, 0}},
         {0, 1, 2, 0, 2, 3},
         "nav: polygons:"},
        {"narrower than the car",
         {{0, 0, 0}, {0, 0, 100}, {1, 0, 100}, {1, 0, 0}},
         {0, 1, 2, 0, 2, 3},
         "nav: polygons:"},
        {"wider than the grid", {{0, 0, 0}, {0, 0, 1e6f}, {1e6f, 0, 0}}, {0, 1, 2}, "nav: grid:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture log;
        const Result<NavMesh> mesh = NavMesh::build(row.vertices, row.indices);
        EXPECT_TRUE(mesh.failed());
        // rfind from position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(mesh.detail().rfind(row.step, 0), 0u) << mesh.detail();
        EXPECT_EQ(log.lines().size(), 0u) << "the caller says what it does about it";
    }
}

TEST(NavMeshBuild, AnEmptyMeshAnswersEveryQueryWithAFailure) {
    const NavMesh mesh;
    NavHit hit;
    NavPath path;
    EXPECT_FALSE(mesh.samplePosition({0, 0, 0}, 100, hit));
    EXPECT_EQ(hit.position.x, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(mesh.findClosestEdge({0, 0, 0}, hit));
    EXPECT_FALSE(mesh.calculatePath({0, 0, 0}, {1, 0, 1}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
}

TEST(SceneNavigation, HoldsTheScenesMesh) {
    Scene scene;
    SceneNavigation& nav = SceneNavigation::of(scene);
    EXPECT_EQ(&SceneNavigation::of(scene), &nav);
    NavHit hit;
    // Until setMesh is called the scene's mesh is empty and its queries fail.
    EXPECT_FALSE(nav.mesh().samplePosition({0, 0, 0}, 10, hit));
    Ground g;
    g.addRect(0, 0, 20, 20);
    nav.setMesh(NavMesh::build(g.vertices, g.indices).value());
    EXPECT_TRUE(nav.mesh().samplePosition({10, 0, 10}, 1, hit));
}

}  // namespace
}  // namespace engine
