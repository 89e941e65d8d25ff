/*
 * Checks mesh geometry from building to bounds. The ready-made shapes come from one table that is
 * run through a size test and a winding test, while hand-written triangles go through
 * Mesh::fromTriangles and setGeometry to check normals, bounds and refusals. Bad input is expected
 * to log an error and leave an empty mesh rather than a null one, and bad submeshes to leave the
 * earlier split in place. The last test covers the box arithmetic on its own.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_near.h"

#include <array>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"

namespace engine {
namespace {

using testing::expectNear;

struct ShapeCase {
    const char* label;
    std::shared_ptr<Mesh> mesh;
    BoundingBox bounds;
    std::size_t triangles;
    bool closed;  // every face looks away from the centre
};

// Builds new meshes on each call, so a test that changed one would not affect another. The closed
// shapes are centred on the origin, which the outward-facing check relies on.
std::array<ShapeCase, 4> shapes() {
    // The cylinder has 4 triangles for each of its 8 sides: two on the wall and one on each cap,
    // 32 in all. The sphere has 2 * 4 - 2 = 6 for each of its 8 slices, because the bands at the
    // two poles have one triangle per slice instead of two, 48 in all.
    return {{
        {"box", boxMesh({2, 4, 6}), {{-1, -2, -3}, {1, 2, 3}}, 12, true},
        {"cylinder", cylinderMesh(1, 2, 8), {{-1, -1, -1}, {1, 1, 1}}, 8 * 4, true},
        {"sphere", sphereMesh(2, 8, 4), {{-2, -2, -2}, {2, 2, 2}}, 8 * (2 * 4 - 2), true},
        {"plane", planeMesh(4, 2), {{-2, 0, -1}, {2, 0, 1}}, 2, false},
    }};
}

TEST(MeshShapes, BoundsAndTriangleCounts) {
    for (const ShapeCase& c : shapes()) {
        SCOPED_TRACE(c.label);
        expectNear(c.mesh->bounds().min, c.bounds.min);
        expectNear(c.mesh->bounds().max, c.bounds.max);
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
    }
}

// Winding, normals and indices together: a face turned the wrong way draws inside out.
TEST(MeshShapes, FacesWindClockwiseFromTheFrontAndFaceOutwards) {
    for (const ShapeCase& c : shapes()) {
        SCOPED_TRACE(c.label);
        const auto& vertices = c.mesh->vertices();
        const auto& indices = c.mesh->indices();
        for (const MeshVertex& v : vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            // Stops the test before an index past the end is used to read a vertex below.
            ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), vertices.size());
            const MeshVertex& a = vertices[indices[i]];
            const MeshVertex& b = vertices[indices[i + 1]];
            const MeshVertex& d = vertices[indices[i + 2]];
            // Points to the side from which a, b, d run clockwise in these axes: (0,0,0), (0,0,1),
            // (1,0,1) gives (0,1,0). Its length is twice the triangle's area, so a near-zero
            // length means a collapsed triangle.
            const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 1e-6f) << "triangle " << i / 3 << " has no area";
            for (const MeshVertex* v : {&a, &b, &d}) {
                EXPECT_GT(glm::dot(face, v->normal), 0)
                    << "triangle " << i / 3 << " winds against its normals";
            }
            // With the shape centred on the origin, this point is also the direction from the
            // centre to the face, so a positive dot product means the face looks outwards.
            const Vec3 middle = (a.position + b.position + d.position) / 3.0f;
            if (c.closed) {
                EXPECT_GT(glm::dot(face, middle), 0) << "triangle " << i / 3 << " faces inwards";
            }
        }
    }
    // The plane is not closed and skips the outward check, so its upward direction is checked
    // here.
    const auto plane = planeMesh(1, 1);
    expectNear(plane->vertices().front().normal, {0, 1, 0});
}

TEST(MeshFromTriangles, RoadStripGetsSmoothNormalsAndKeepsUvs) {
    // Two quads meeting at a crest along z = 1: flat, then climbing at 45 degrees, clockwise from above.
    const std::vector<Vec3> positions{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 2}, {1, 1, 2}};
    // Vertex 2 is in one flat triangle (0, 2, 3) and both sloped ones. Their cross products, not
    // normalised, are (0,1,0) and twice (0,1,-1), which add up to (0,3,-2), the crest normal
    // expected below.
    const std::vector<std::uint32_t> indices{0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
    const std::vector<Vec2> uvs{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
    auto road = Mesh::fromTriangles("road", positions, indices, uvs);

    ASSERT_EQ(road->vertices().size(), 6u);
    EXPECT_EQ(road->triangleCount(), 4u);
    expectNear(road->vertices()[0].normal, {0, 1, 0});                       // on the flat part only
    expectNear(road->vertices()[4].normal, glm::normalize(Vec3(0, 1, -1)));  // on the slope only
    // On the crest: one flat face and two sloped ones, each sloped one weighing sqrt(2) times as much.
    expectNear(road->vertices()[2].normal, glm::normalize(Vec3(0, 3, -2)));
    EXPECT_EQ(road->vertices()[5].uv, Vec2(1, 2));
    EXPECT_EQ(road->bounds(), (BoundingBox{{0, 0, 0}, {1, 1, 2}}));
}

TEST(MeshFromTriangles, BadGeometryIsLoggedAndGivesAnEmptyMesh) {
    // Four corners, so 3 is the last valid index and the 4 in the second row is the first one past
    // the end.
    const std::vector<Vec3> square{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    struct Row {
        const char* label;
        std::vector<std::uint32_t> indices;
        std::vector<Vec2> uvs;
        const char* message;
    };
    const std::array<Row, 3> rows{{
        {"indices not in threes", {0, 1, 2, 0}, {}, "not whole triangles"},
        {"index past the positions", {0, 1, 4}, {}, "past the 4 vertices"},
        {"uvs of another count", {0, 1, 2}, {{0, 0}}, "1 uvs for 4 positions"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        LogCapture log;
        auto mesh = Mesh::fromTriangles("kerb", square, row.indices, row.uvs);
        // Callers get a mesh object even after a refusal, so they can use it without a null check.
        ASSERT_TRUE(mesh);
        EXPECT_TRUE(mesh->empty());
        EXPECT_TRUE(mesh->vertices().empty());
        EXPECT_TRUE(log.contains(LogLevel::Error, "render: mesh 'kerb'"));
        EXPECT_TRUE(log.contains(LogLevel::Error, row.message));
    }
}

TEST(MeshGeometry, ReplacingItMovesTheBoundsAndRefusingItEmptiesTheMesh) {
    Mesh mesh("ramp");
    ASSERT_TRUE(mesh.setGeometry({{{0, 0, 0}}, {{2, 1, 0}}, {{0, 3, -4}}}, {0, 1, 2}));
    EXPECT_EQ(mesh.bounds(), (BoundingBox{{0, 0, -4}, {2, 3, 0}}));
    const auto before = mesh.version();

    LogCapture log;
    // Two indices do not make a triangle. The refusal also discards the geometry accepted above,
    // rather than keeping it.
    EXPECT_FALSE(mesh.setGeometry({{{0, 0, 0}}}, {0, 0}));
    EXPECT_TRUE(mesh.empty());
    EXPECT_EQ(mesh.bounds(), BoundingBox{});
    EXPECT_NE(mesh.version(), before) << "a backend must drop what it uploaded";
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

TEST(MeshParts, WholeTrianglesInsideTheIndicesSplitTheMeshAndAnythingElseIsRefused) {
    auto mesh = boxMesh(Vec3(1));  // 12 triangles, 36 indices
    EXPECT_EQ(mesh->subMeshes(), (std::vector<SubMesh>{{0, 36}})) << "one part until split";
    struct Row {
        const char* label;
        std::vector<SubMesh> parts;
        bool accepted;
    };
    const std::array<Row, 6> rows{{
        {"two halves", {{0, 18}, {18, 18}}, true},
        {"overlapping, some left out", {{0, 6}, {3, 6}}, true},
        {"a start inside a triangle", {{1, 3}}, false},
        {"a count of part of a triangle", {{0, 4}}, false},
        {"past the last index", {{30, 9}}, false},
        {"a start so large the end wraps", {{0xFFFFFFFDu, 6}}, false},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Goes back to one whole part before each row, so a refused split can be compared with a
        // known earlier state.
        ASSERT_TRUE(mesh->setSubMeshes({{0, 36}}));
        LogCapture log;
        EXPECT_EQ(mesh->setSubMeshes(row.parts), row.accepted);
        // A refused list changes nothing: the parts set before it stay.
        EXPECT_EQ(mesh->subMeshes(), (row.accepted ? row.parts : std::vector<SubMesh>{{0, 36}}));
        EXPECT_EQ(log.count(LogLevel::Error), row.accepted ? 0u : 1u);
    }
    // Keeps the first 6 of the 36 indices. The two halves or other parts set earlier could point
    // past the new end, so new geometry must reset the split.
    mesh->setGeometry(mesh->vertices(),
                      std::vector<std::uint32_t>(mesh->indices().begin(), mesh->indices().begin() + 6));
    EXPECT_EQ(mesh->subMeshes(), (std::vector<SubMesh>{{0, 6}})) << "new geometry is one part again";
}

TEST(BoundingBoxMath, TransformedBoxHoldsTheMovedCorners) {
    const BoundingBox box{{-1, -0.5f, -2}, {1, 0.5f, 2}};
    Mat4 m =
        glm::translate(Mat4(1), Vec3(10, 0, 0)) * glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), kUp));
    // glm::scale multiplies on the right, so the scale acts before the turn: half sizes (1, 0.5,
    // 2) become (2, 0.5, 2). Scaling after the turn would stretch x to 6..14 instead of 8..12.
    m = glm::scale(m, Vec3(2, 1, 1));
    const BoundingBox moved = box.transformed(m);
    // Scaled to 4 x 1 x 4, then a quarter turn swaps X and Z.
    expectNear(moved.min, {8, -0.5f, -2});
    expectNear(moved.max, {12, 0.5f, 2});

    // The box ends at z = 2, so the point at z = 5 is 3 away.
    EXPECT_FLOAT_EQ(box.distanceTo({0, 0, 5}), 3);
    EXPECT_FLOAT_EQ(box.distanceTo({0.5f, 0, 0}), 0) << "inside";
    // Each axis is clamped by itself: x 5 to 1, y 5 to 0.5, and z 0 is already inside.
    expectNear(box.nearestPoint({5, 5, 0}), {1, 0.5f, 0});
}

}  // namespace
}  // namespace engine
