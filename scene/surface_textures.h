#pragma once
// The city's ground textures drawn in code, each a seamless tile made once per process and shared:
// paving slabs for the pavements, a mottled lawn and planks for the crates (the river takes the
// showroom's seamless ripples, darkened by its material).
#include <memory>

namespace engine {
class Texture;
}

namespace scene {

std::shared_ptr<engine::Texture> pavingTexture();  // a tile of 4 x 4 slabs
std::shared_ptr<engine::Texture> lawnTexture();
std::shared_ptr<engine::Texture> crateTexture();  // planks with a frame, one crate face

}  // namespace scene
