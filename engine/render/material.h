#pragma once
// How a surface looks: a tint colour and an optional main texture placed by offset and scale. Materials
// are shared (std::shared_ptr): changing one changes every renderer that uses it; a renderer that needs
// its own look takes a copy (MeshVisual::ownMaterial).
#include <memory>
#include <string>

#include "engine/core/types.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
  public:
    explicit Material(std::string name = "Material", Color color = {})
        : name(std::move(name)), color(color) {}

    // A new material with every value of this one; the texture stays shared.
    std::shared_ptr<Material> copy() const;

    std::string name;
    Color color;                       // tint, 0..1 per channel, multiplies the texture
    std::shared_ptr<Texture> texture;  // may be null: the colour alone
    Vec2 textureOffset{0, 0};          // in texture widths/heights, added to the uvs after scaling
    Vec2 textureScale{1, 1};           // repeats across the surface per uv unit
};

}  // namespace engine
