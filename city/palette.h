#pragma once
// One small texture of flat colours that many meshes paint from: a mesh whose pieces each take their
// colour from a palette entry (their uvs on that entry's texels) is drawn in one call per mesh, where a
// mesh of parts with a material each costs a call per part, and the shadow pass again as many.
#include <memory>

#include "engine/core/types.h"

namespace engine {
class Texture;
}

namespace city {

struct Palette {
    static constexpr int kEntries = 64;  // colours at most; further ones share the last entry
    static constexpr int kBlock = 8;     // texels a side of one entry, so mip levels keep it pure
    static constexpr int kSide = 8 * kBlock;

    // The uv of the middle of the entry holding that colour (added when new).
    static engine::Vec2 uvOf(engine::Color color);
    // The shared texture; entries added later are painted into it (and uploaded again).
    static std::shared_ptr<engine::Texture> texture();
};

}  // namespace city
