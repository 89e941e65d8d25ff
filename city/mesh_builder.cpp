/*
 * Collects transformed meshes, boxes, quads and polygons into one growing vertex and index list,
 * which build turns into a mesh. Each piece notes the vertex count before it adds its own and
 * offsets its indices by that. Parts are just marks in the index list, so the order of calls
 * decides which part a piece belongs to, and a paint colour applies only to pieces added after it
 * is set.
 */
#include "city/mesh_builder.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "city/palette.h"
#include "engine/render/mesh_shapes.h"

namespace city {

using engine::Mat4;
using engine::MeshVertex;
using engine::Vec2;
using engine::Vec3;

const std::shared_ptr<engine::Mesh>& unitBoxMesh() {
    static const std::shared_ptr<engine::Mesh> box = engine::boxMesh(Vec3(1));
    return box;
}

void MeshBuilder::nextPart() {
    partStarts_.push_back(static_cast<std::uint32_t>(indices_.size()));
}

void MeshBuilder::paintWith(engine::Color color) {
    paint_ = Palette::uvOf(color);
}

void MeshBuilder::addMesh(const engine::Mesh& mesh, const Mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // The inverse transpose keeps normals perpendicular to their faces when the scale differs by
    // axis; the plain matrix would tilt them. It needs a transform that can be inverted.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (MeshVertex v : mesh.vertices()) {
        v.position = Vec3(transform * engine::Vec4(v.position, 1));
        const Vec3 n = turn * v.normal;
        v.normal = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
        if (paint_) v.uv = *paint_;
        vertices_.push_back(v);
    }
    for (std::uint32_t i : mesh.indices()) indices_.push_back(base + i);
}

void MeshBuilder::addBox(const Vec3& centre, const Vec3& size, float yawDegrees) {
    const auto& unit = unitBoxMesh();
    // The matrices apply to a vertex in reverse order: scale, turn, then move. Scaling first keeps
    // the size on the box's own axes, so a size of (4, 1, 2) turned 90 degrees covers 2 m in x and
    // 4 m in z.
    Mat4 m = glm::translate(Mat4(1), centre);
    m = glm::rotate(m, glm::radians(yawDegrees), Vec3(0, 1, 0));
    m = glm::scale(m, size);
    addMesh(*unit, m);
}

void MeshBuilder::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& towards) {
    // Clockwise seen from the front: the face normal is cross(b - a, c - a).
    const Vec3 n = glm::cross(vertices_[b].position - vertices_[a].position,
                              vertices_[c].position - vertices_[a].position);
    // Swapping two corners reverses the winding, so callers may give corners in either order. For
    // (0,0,0), (1,0,0), (0,0,1) the cross product points down; with `towards` up, the last two are
    // swapped.
    if (glm::dot(n, towards) < 0) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::addQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& towards,
                          float uvMetres) {
    // This becomes the normal of all four corners as it stands, so `towards` should be
    // perpendicular to the quad, not merely on the right side of it.
    const Vec3 n = glm::normalize(towards);
    const Vec3 along = glm::normalize(b - a);
    const Vec3 across = glm::normalize(glm::cross(n, along));
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const Vec3& p : {a, b, c, d}) {
        const Vec3 r = p - a;
        vertices_.push_back(
            {p, n, paint_ ? *paint_ : Vec2(glm::dot(r, along), glm::dot(r, across)) / uvMetres});
    }
    triangle(base, base + 1, base + 2, n);
    triangle(base, base + 2, base + 3, n);
}

void MeshBuilder::addPolygonUp(const std::vector<Vec3>& polygon, float uvMetres) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const Vec3& p : polygon)
        vertices_.push_back({p, {0, 1, 0}, paint_ ? *paint_ : Vec2(p.x, p.z) / uvMetres});
    // The fan shares the first corner: five points give three triangles, fewer than three give
    // none.
    for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) triangle(base, base + i, base + i + 1, {0, 1, 0});
}

std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->setGeometry(vertices_, indices_);
    if (partStarts_.size() > 1) {
        std::vector<engine::SubMesh> parts;
        for (std::size_t i = 0; i < partStarts_.size(); ++i) {
            // A part ends where the next begins, the last one at the end of the indices. Starts 0,
            // 36, 36 with 60 indices give runs of 36, 0 and 24.
            const std::uint32_t end =
                i + 1 < partStarts_.size() ? partStarts_[i + 1] : static_cast<std::uint32_t>(indices_.size());
            parts.push_back({partStarts_[i], end - partStarts_[i]});
        }
        mesh->setSubMeshes(std::move(parts));
    }
    return mesh;
}

}  // namespace city
