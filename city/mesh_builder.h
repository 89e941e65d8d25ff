#pragma once
// Builds one static mesh out of many pieces (a lamp out of its pole and head, all the pavements of the
// city), in parts: every piece goes into the current part, and part i is drawn with the renderer's
// material i. Merging what shares a look into one mesh keeps the city's draw calls few.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.h"
#include "engine/render/mesh.h"

namespace city {

// The one unit box (1 m a side, centred) every plain scaled box of the scene shares: the renderer draws
// all copies of one mesh with one texture in one call.
const std::shared_ptr<engine::Mesh>& unitBoxMesh();

class MeshBuilder {
  public:
    // Pieces added from now on go into a new part (the first part needs no call).
    void nextPart();
    // Pieces added from now on take their colour from this palette entry (all their uvs on it), until
    // paintWith is called again; a mesh painted so is drawn with the palette's texture in one part.
    void paintWith(engine::Color color);

    // A copy of a mesh's triangles moved by `transform` (normals turned with it).
    void addMesh(const engine::Mesh& mesh, const engine::Mat4& transform);
    // A box of that full size (metres) centred at `centre`, turned `yawDegrees` about Y.
    void addBox(const engine::Vec3& centre, const engine::Vec3& size, float yawDegrees = 0);
    // A flat quad a, b, c, d (in order round its edge) facing the side `towards` points at; its uvs are
    // the corners' positions divided by `uvMetres` along the quad's two edge directions.
    void addQuad(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                 const engine::Vec3& towards, float uvMetres = 1);
    // A convex polygon (in either winding) as a fan facing up; uvs are x / uvMetres, z / uvMetres.
    void addPolygonUp(const std::vector<engine::Vec3>& polygon, float uvMetres = 1);

    bool empty() const { return indices_.empty(); }
    // The mesh with its parts (empty parts left out are kept as empty runs, so part numbers hold).
    std::shared_ptr<engine::Mesh> build(std::string name) const;

  private:
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const engine::Vec3& towards);

    std::vector<engine::MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint32_t> partStarts_{0};  // index of each part's first index
    std::optional<engine::Vec2> paint_;         // the palette uv every new vertex takes
};

}  // namespace city
