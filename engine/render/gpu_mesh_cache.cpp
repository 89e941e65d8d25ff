/*
 * get() finds or makes a map entry, decides from the weak reference and the version whether it is
 * out of date, and if so has upload() refill its buffers. upload() records the buffers and the
 * attribute layout in the vertex array, so binding that one object is enough to draw. The entry of
 * a dead mesh keeps its GL objects until purge() or the destructor hands them to release(), or a
 * new mesh at the same address takes them over.
 */
#include "engine/render/gpu_mesh_cache.h"

#include <cstddef>

namespace engine {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [key, entry] : entries_) release(entry.gpu);
}

void GpuMeshCache::release(GpuMesh& gpu) {
    glDeleteVertexArrays(1, &gpu.vertexArray);
    glDeleteBuffers(1, &gpu.vertices);
    glDeleteBuffers(1, &gpu.indices);
    // Zeroed names make upload() generate fresh objects if this struct is used again.
    gpu = {};
}

void GpuMeshCache::upload(GpuMesh& gpu, const Mesh& mesh) {
    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must happen while that is
    // bound. The vertex buffer is captured by the glVertexAttribPointer calls instead, which need
    // it bound before them.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Unbinding keeps a later index buffer bind elsewhere from changing this vertex array.
    glBindVertexArray(0);
}

const GpuMesh* GpuMeshCache::get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->empty()) return nullptr;
    Entry& entry = entries_[mesh.get()];
    // An expired reference locks to null, which differs from the mesh, so a new entry and a reused
    // address both land here. Existing GL names are kept and refilled.
    if (entry.source.lock() != mesh) {
        entry.source = mesh;
        // This can't equal the current version, so the upload below runs. Otherwise an old mesh at
        // version 1 replaced by another at version 1 would keep its old triangles.
        entry.version = mesh->version() + 1;
    }
    if (entry.version != mesh->version()) {
        upload(entry.gpu, *mesh);
        entry.version = mesh->version();
    }
    // Map nodes stay put when the table grows, so this pointer survives later get() calls that add
    // entries.
    return &entry.gpu;
}

void GpuMeshCache::purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
