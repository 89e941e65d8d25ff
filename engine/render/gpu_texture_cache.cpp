/*
 * get() maps a texture to a GL name, uploading only when the entry is new, its address has been
 * reused or the version has moved. The constructor and destructor make and delete GL objects, so
 * both need the context, not just the calls between them. An upload leaves its texture bound to
 * the active unit, so a caller should fetch names before setting up its own bindings.
 */
#include "engine/render/gpu_texture_cache.h"

namespace engine {

GpuTextureCache::GpuTextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter needs mipmaps; with only level 0 present, the texture would
    // count as incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuTextureCache::~GpuTextureCache() {
    for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &white_);
}

void GpuTextureCache::upload(GLuint id, const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are read as tightly packed, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels().data());
    // The smaller levels are computed from level 0, so this follows every pixel upload; skipping
    // it would leave distant surfaces with the old picture.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GLuint GpuTextureCache::get(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    Entry& entry = entries_[texture.get()];
    if (entry.source.lock() != texture) {  // new, or a freed texture's address taken by this one
        // A reused address keeps its GL name and only the contents are replaced; generating
        // another would leak the first.
        if (!entry.id) glGenTextures(1, &entry.id);
        entry.source = texture;
        entry.version = texture->version() + 1;  // forces the upload below
    }
    if (entry.version != texture->version()) {
        upload(entry.id, *texture);
        entry.version = texture->version();
    }
    return entry.id;
}

void GpuTextureCache::purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
