#pragma once
// The game UI's pictures, drawn in code: white shapes on a clear ground that the images tint, so one
// picture serves every colour. Each is made once per size and shared.
#include <memory>

#include "engine/core/types.h"

namespace engine {
class Texture;
}

namespace screens {

// A rounded box of `size` reference pixels with corners of `radius` pixels, lighter at the top and
// with a darker rim, drawn at half the reference size (the soft edge reads as antialiasing when scaled).
std::shared_ptr<engine::Texture> roundedBoxSprite(engine::Vec2 size, float radius);
// A solid triangle pointing right (flipped = left), for the steering and browse buttons.
std::shared_ptr<engine::Texture> arrowSprite(bool pointsLeft);
// A padlock: a shackle over a body with a keyhole.
std::shared_ptr<engine::Texture> padlockSprite();

}  // namespace screens
