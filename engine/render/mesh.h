#pragma once
// CPU-side triangle geometry: vertices (position, normal, uv), indices in threes and the bounds of the
// vertices. Shared between renderers through std::shared_ptr. Triangles wind clockwise seen from their
// front, so a face's normal is cross(b - a, c - a) in our Y-up, Z-forward, X-right world.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/bounding_box.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0};      // metres, in the mesh's own space
    Vec3 normal{0, 1, 0};  // unit length
    Vec2 uv{0};            // 0..1 across the texture, (0, 0) its top-left pixel; beyond 1 it repeats
};

// A run of whole triangles of a mesh, drawn with one material of its renderer (a body's paint, its
// windows): part i takes the renderer's material i.
struct SubMesh {
    std::uint32_t firstIndex = 0;  // into Mesh::indices(), a multiple of 3
    std::uint32_t indexCount = 0;  // a multiple of 3
    friend bool operator==(const SubMesh&, const SubMesh&) = default;
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    // Triangles from positions and indices (a road strip, say): each vertex's normal is the
    // area-weighted average of the faces around it; uvs are optional (empty: all 0). Bad data (indices
    // not in threes or past the positions, uvs of another count) is logged and gives an empty mesh.
    static std::shared_ptr<Mesh> fromTriangles(std::string name, std::vector<Vec3> positions,
                                               std::vector<std::uint32_t> indices,
                                               std::vector<Vec2> uvs = {});

    // Replaces the geometry and recomputes the bounds; the mesh is then one part covering every
    // triangle. The same bad data as above is logged, leaves the mesh empty and returns false.
    bool setGeometry(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    // Splits the triangles into parts, drawn with the renderer's materials in order. Parts of whole
    // triangles inside indices() (they may overlap or leave triangles out); anything else is logged,
    // keeps the parts as they were and returns false.
    bool setSubMeshes(std::vector<SubMesh> parts);
    // One part covering every triangle unless split; none for an empty mesh.
    const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    // Box around every vertex; a zero box at the origin for an empty mesh.
    const BoundingBox& bounds() const { return bounds_; }
    // Bumps on every geometry change, so a backend knows when to upload again.
    std::uint64_t version() const { return version_; }

  private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<SubMesh> subMeshes_;
    BoundingBox bounds_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
