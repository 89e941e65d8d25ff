#pragma once
// GL copies of CPU textures, made on first use and refreshed when a texture's pixels change (its
// version moves). Entries are keyed by the texture and checked against a weak reference, so a texture
// freed and another made at the same address never draws the old pixels. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/gl_api.h"
#include "engine/render/texture.h"

namespace engine {

class GpuTextureCache {
  public:
    GpuTextureCache();
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // The GL texture for it (repeating, mipmapped); a null texture gives white().
    GLuint get(const std::shared_ptr<Texture>& texture);
    // A 1x1 opaque white texture: an untextured surface draws its colour alone.
    GLuint white() const { return white_; }
    // Drops the copies of textures nobody holds any more; call now and then (once a frame is fine).
    void purge();
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    static void upload(GLuint id, const Texture& texture);

    std::unordered_map<const Texture*, Entry> entries_;
    GLuint white_ = 0;
};

}  // namespace engine
