/*
 * Each shape function cleans its sizes and counts, fills a local Geometry with vertices and
 * triangles, and turns it into a Mesh with build(). Boxes and planes are made of quads, while
 * cylinders and spheres walk around the unit circle and index their vertices by arithmetic, so the
 * order of the add() calls and the index formulas must change together. Every triangle is listed
 * clockwise as seen from outside.
 */
#include "engine/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <vector>

#include "engine/core/check.h"

namespace engine {
namespace {

// Collects one shape's vertices and indices. build() moves both out, so an instance makes a single
// mesh.
struct Geometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    // Returns the new vertex's index, for use in triangle().
    std::uint32_t add(const Vec3& position, const Vec3& normal, const Vec2& uv) {
        vertices.push_back({position, normal, uv});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }

    // A flat rectangle facing `normal`, `up` along its height, seen with the texture upright.
    void quad(const Vec3& centre, const Vec3& normal, const Vec3& up, float halfWidth, float halfHeight) {
        // `normal` and `up` must be perpendicular unit vectors, or the rectangle is skewed or
        // scaled. A normal of +Z with up +Y gives right = -X, as seen by a viewer in front looking
        // back along -Z.
        const Vec3 right = glm::cross(normal, up);  // screen right for a viewer facing the quad's front
        const Vec3 r = right * halfWidth;
        const Vec3 u = up * halfHeight;
        const std::uint32_t bottomLeft = add(centre - r - u, normal, {0, 1});
        const std::uint32_t topLeft = add(centre - r + u, normal, {0, 0});
        const std::uint32_t topRight = add(centre + r + u, normal, {1, 0});
        const std::uint32_t bottomRight = add(centre + r - u, normal, {1, 1});
        // Both triangles run clockwise from the bottom left and share the diagonal to the top
        // right.
        triangle(bottomLeft, topLeft, topRight);
        triangle(bottomLeft, topRight, bottomRight);
    }

    std::shared_ptr<Mesh> build(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->setGeometry(std::move(vertices), std::move(indices));
        return mesh;
    }
};

// The magnitude matters beyond size: a single negative half extent would mirror a quad and turn
// its front away.
float checkedSize(float size) {
    RIDEOUT_CHECK(size >= 0, "mesh sizes are metres, 0 or more; the size's magnitude is used");
    return std::fabs(size);
}

int checkedCount(int count, int least) {
    RIDEOUT_CHECK(count >= least, "too few segments for a round mesh; the least is used");
    return std::max(count, least);
}

// Point on the unit circle in XZ; growing angles turn from +X towards +Z, which is screen right for a
// viewer outside looking in.
Vec3 around(float angle) {
    return {std::cos(angle), 0, std::sin(angle)};
}

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

}  // namespace

std::shared_ptr<Mesh> boxMesh(const Vec3& size) {
    const Vec3 half(checkedSize(size.x) / 2, checkedSize(size.y) / 2, checkedSize(size.z) / 2);
    struct Face {
        Vec3 normal;
        Vec3 up;
    };
    // Each `up` is perpendicular to its normal, so the top and bottom faces take +Z where the
    // sides take +Y.
    constexpr Face kFaces[] = {
        {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}},
    };
    Geometry g;
    for (const Face& face : kFaces) {
        // The absolute axis vectors pick out the matching half size. For size (2, 4, 6), the +X
        // face has right = +Z, so its half width is 3, its half height 2 and its centre (1, 0, 0).
        const Vec3 right = glm::cross(face.normal, face.up);
        const float halfWidth = glm::dot(glm::abs(right), half);
        const float halfHeight = glm::dot(glm::abs(face.up), half);
        g.quad(face.normal * glm::dot(glm::abs(face.normal), half), face.normal, face.up, halfWidth,
               halfHeight);
    }
    return g.build("box");
}

std::shared_ptr<Mesh> cylinderMesh(float radius, float height, int segments) {
    radius = checkedSize(radius);
    const float halfHeight = checkedSize(height) / 2;
    segments = checkedCount(segments, 3);
    Geometry g;
    // Side: two rings with a doubled seam so the texture wraps once around.
    for (int i = 0; i <= segments; ++i) {
        // The last column repeats the first one's position with u = 1 instead of 0. If they shared
        // vertices, the last facet would run the texture backwards from near 1 to 0.
        const float u = static_cast<float>(i) / segments;
        const Vec3 out = around(u * kTurn);
        // Top before bottom: column i owns vertices 2i and 2i + 1, which the index loop relies on.
        // The normal comes from the direction, not the position, so it holds even at radius 0.
        g.add(out * radius + Vec3(0, halfHeight, 0), out, {u, 0});
        g.add(out * radius - Vec3(0, halfHeight, 0), out, {u, 1});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        // Facet 2 uses vertices 4 to 7. The last facet needs no wrap-around, because the seam
        // column follows it.
        const std::uint32_t top = 2 * i, bottom = 2 * i + 1, nextTop = 2 * i + 2, nextBottom = 2 * i + 3;
        g.triangle(bottom, top, nextTop);
        g.triangle(bottom, nextTop, nextBottom);
    }
    // Caps: a fan around a centre vertex each, with the texture laid flat across.
    for (const float side : {1.0f, -1.0f}) {
        const Vec3 normal(0, side, 0);
        // Caps get their own vertices, since their normals point along Y while the side's point
        // outwards at the same rim positions.
        const std::uint32_t centre = g.add(normal * halfHeight, normal, {0.5f, 0.5f});
        const std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
        for (int i = 0; i < segments; ++i) {
            const Vec3 out = around(static_cast<float>(i) / segments * kTurn);
            // The uv follows from the position, so the rim needs no doubled seam: angle 0 maps to
            // (1, 0.5), half a turn to (0, 0.5).
            g.add(out * radius + normal * halfHeight, normal, {0.5f + 0.5f * out.x, 0.5f + 0.5f * out.z});
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            const std::uint32_t a = first + i;
            // The remainder closes the fan: with 24 segments, the last slice joins rim vertex 23
            // to rim vertex 0.
            const std::uint32_t b = first + (i + 1) % static_cast<std::uint32_t>(segments);
            // Growing angles run anticlockwise seen from above and clockwise seen from below, so
            // the top cap swaps the two rim vertices to face outwards.
            if (side > 0) {
                g.triangle(centre, b, a);
            } else {
                g.triangle(centre, a, b);
            }
        }
    }
    return g.build("cylinder");
}

std::shared_ptr<Mesh> sphereMesh(float radius, int segments, int rings) {
    radius = checkedSize(radius);
    segments = checkedCount(segments, 3);
    // Two is the least that leaves a surface: a single ring would touch both poles and lose both
    // triangles of every cell below.
    rings = checkedCount(rings, 2);
    Geometry g;
    const auto columns = static_cast<std::uint32_t>(segments + 1);  // doubled seam
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / rings;
        const float polar = v * std::numbers::pi_v<float>;  // 0 at the top pole
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / segments;
            // The sine shrinks each ring towards the poles while the cosine sets its height. The
            // result has unit length, so it serves as the normal and, scaled by the radius, as the
            // position.
            const Vec3 out = around(u * kTurn) * std::sin(polar) + Vec3(0, std::cos(polar), 0);
            g.add(out * radius, out, {u, v});
        }
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(rings); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            // Vertices lie row by row, `columns` to a row. With 24 segments that is 25, so cell j
            // = 1, i = 2 has top corners 27 and 28 and bottom corners 52 and 53.
            const std::uint32_t topLeft = j * columns + i, topRight = topLeft + 1;
            const std::uint32_t bottomLeft = topLeft + columns, bottomRight = bottomLeft + 1;
            // At a pole two corners meet; only the triangle with area is kept.
            if (j != 0) g.triangle(bottomLeft, topLeft, topRight);
            // The top row keeps only this triangle and the bottom row only the other, so 24
            // segments by 16 rings give 720 triangles, not 768.
            if (j + 1 != static_cast<std::uint32_t>(rings)) g.triangle(bottomLeft, topRight, bottomRight);
        }
    }
    return g.build("sphere");
}

std::shared_ptr<Mesh> planeMesh(float width, float depth) {
    Geometry g;
    // Normal +Y with up +Z makes right +X, which puts width on X and depth on Z, with the
    // texture's top edge at +Z. There is one front, seen from above.
    g.quad(Vec3(0), {0, 1, 0}, {0, 0, 1}, checkedSize(width) / 2, checkedSize(depth) / 2);
    return g.build("plane");
}

}  // namespace engine
