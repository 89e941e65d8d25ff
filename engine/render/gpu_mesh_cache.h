#pragma once
// GL copies of CPU meshes: one vertex array per mesh (position at location 0, normal 1, uv 2), made on
// first use and uploaded again when the mesh's version moves. Keyed like GpuTextureCache, with a weak
// reference guarding against a reused address. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl_api.h"
#include "engine/render/mesh.h"

namespace engine {

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
};

class GpuMeshCache {
  public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The GL mesh, or nullptr for a null or empty mesh. Valid until the next purge().
    const GpuMesh* get(const std::shared_ptr<Mesh>& mesh);
    // Drops the copies of meshes nobody holds any more.
    void purge();

  private:
    struct Entry {
        std::weak_ptr<Mesh> source;
        GpuMesh gpu;
        std::uint64_t version = 0;
    };
    static void upload(GpuMesh& gpu, const Mesh& mesh);
    static void release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine
