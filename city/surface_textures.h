#pragma once
// The city's ground textures drawn in code, each a seamless tile made once per process and shared:
// paving slabs for the pavements, a mottled lawn, planks for the crates and ripples for the water.
#include <memory>

namespace engine {
class Texture;
}

namespace city {

std::shared_ptr<engine::Texture> pavingTexture();  // a tile of 4 x 4 slabs
std::shared_ptr<engine::Texture> lawnTexture();
std::shared_ptr<engine::Texture> crateTexture();  // planks with a frame, one crate face
// Rippled blue water, seamless so an offset texture scrolls without a seam.
std::shared_ptr<engine::Texture> waterTexture();

}  // namespace city
