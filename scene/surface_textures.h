#pragma once
// The city's ground textures drawn in code, each a seamless tile made once per process and shared:
// paving slabs for the pavements, a mottled lawn, planks for the crates, and the river's ripples.
#include <memory>

namespace engine {
class Texture;
}

namespace scene {

std::shared_ptr<engine::Texture> pavingTexture();  // a tile of 4 x 4 slabs
std::shared_ptr<engine::Texture> lawnTexture();
std::shared_ptr<engine::Texture> crateTexture();  // planks with a frame, one crate face
std::shared_ptr<engine::Texture> riverTexture();

}  // namespace scene
