/*
 * Geometry enters through setGeometry(), directly or from fromTriangles() once that has worked out
 * the normals. triangleFault() guards both, so a stored index list is always whole triangles that
 * point at existing vertices. setGeometry() also resets the parts, so setSubMeshes() has to be
 * called after it, and again after each replacement.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

// Why the triangle list is unusable, or empty when it is fine.
std::string triangleFault(std::size_t vertexCount, const std::vector<std::uint32_t>& indices) {
    if (indices.size() % 3 != 0) return std::to_string(indices.size()) + " indices are not whole triangles";
    for (std::uint32_t index : indices) {
        // With 4 vertices, index 3 passes and index 4 is refused.
        if (index >= vertexCount) {
            return "index " + std::to_string(index) + " is past the " + std::to_string(vertexCount) +
                   " vertices";
        }
    }
    return {};
}

}  // namespace

std::shared_ptr<Mesh> Mesh::fromTriangles(std::string name, std::vector<Vec3> positions,
                                          std::vector<std::uint32_t> indices, std::vector<Vec2> uvs) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    if (!uvs.empty() && uvs.size() != positions.size()) {
        Log::error("render: mesh '" + mesh->name() + "' has " + std::to_string(uvs.size()) + " uvs for " +
                   std::to_string(positions.size()) + " positions; give one uv per position or none");
        // The caller still gets a named, non-null mesh, but an empty one at version 0.
        return mesh;
    }
    // setGeometry() checks again, but the loop below already reads positions through these
    // indices, so bad ones must be stopped here.
    if (std::string fault = triangleFault(positions.size(), indices); !fault.empty()) {
        Log::error("render: mesh '" + mesh->name() + "' not built: " + fault + "; check the geometry source");
        return mesh;
    }
    std::vector<MeshVertex> vertices(positions.size());
    std::vector<Vec3> normalSums(positions.size(), Vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = positions[indices[i]];
        const Vec3& b = positions[indices[i + 1]];
        const Vec3& c = positions[indices[i + 2]];
        const Vec3 face = glm::cross(b - a, c - a);  // length is twice the area: larger faces weigh more
        // Normals are smoothed only across faces that share an index. Two vertices at the same
        // position with different indices keep separate normals, which gives a hard edge.
        for (std::size_t k = 0; k < 3; ++k) normalSums[indices[i + k]] += face;
    }
    for (std::size_t v = 0; v < positions.size(); ++v) {
        vertices[v].position = positions[v];
        const float length = glm::length(normalSums[v]);
        // The sum is also zero when the faces around a vertex have no area or cancel out; dividing
        // by it would give NaN.
        vertices[v].normal = length > 0 ? normalSums[v] / length : Vec3(0, 1, 0);  // loose vertex: up
        if (!uvs.empty()) vertices[v].uv = uvs[v];
    }
    mesh->setGeometry(std::move(vertices), std::move(indices));
    return mesh;
}

bool Mesh::setGeometry(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) {
    // The version moves even when the new data is refused, because the old geometry is dropped
    // either way.
    ++version_;
    vertices_.clear();
    indices_.clear();
    subMeshes_.clear();
    bounds_ = {};
    if (std::string fault = triangleFault(vertices.size(), indices); !fault.empty()) {
        Log::error("render: mesh '" + name_ + "' left empty: " + fault + "; check the geometry source");
        return false;
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Vertices without indices are accepted: the mesh then has bounds but no parts, and empty() is
    // true.
    if (!indices_.empty()) subMeshes_ = {{0, static_cast<std::uint32_t>(indices_.size())}};
    if (!vertices_.empty()) {
        // Starting from the first vertex keeps the origin out of the box unless the mesh reaches
        // it; vertices between x = 5 and 6 would otherwise give 0 to 6.
        bounds_ = {vertices_.front().position, vertices_.front().position};
        for (const MeshVertex& v : vertices_) bounds_.include(v.position);
    }
    return true;
}

bool Mesh::setSubMeshes(std::vector<SubMesh> parts) {
    for (const SubMesh& part : parts) {
        // The sum is taken in 64 bits because 4294967295 + 3 would wrap to 2 in 32 bits and pass
        // the range test.
        const std::uint64_t end = std::uint64_t{part.firstIndex} + part.indexCount;
        // With 12 indices, a part at 6 of 6 ends at 12 and passes; one at 9 of 6 ends at 15 and is
        // refused.
        if (part.firstIndex % 3 != 0 || part.indexCount % 3 != 0 || end > indices_.size()) {
            Log::error("render: mesh '" + name_ + "' part at index " + std::to_string(part.firstIndex) +
                       " of " + std::to_string(part.indexCount) +
                       " indices is not whole triangles within its " + std::to_string(indices_.size()) +
                       " indices; the parts stay as they were");
            return false;
        }
    }
    // Reached only when every part has passed, so a refused list changes nothing. The version
    // stays the same, since vertices and indices do.
    subMeshes_ = std::move(parts);
    return true;
}

}  // namespace engine
