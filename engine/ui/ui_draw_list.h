#pragma once
// Turns the shown UI tree into a Dear ImGui draw list, bottom first in the UiSystem's draw order:
// panels and flat images as coloured shapes, sprites and texture boxes as textured ones, partial fills
// by fill_shape.h, labels in the given font scaled with their canvas. A button's own panel or image
// shows its state: lighter while hovered, darker while pressed, faded while not clickable. Needs no GL,
// so the drawing can be checked without a GPU.
#include <functional>
#include <memory>

#include "engine/core/types.h"
#include "engine/ui/box2.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Button;
class Texture;
class UiSystem;

// The draw-list id of a texture (a GL texture name when drawn on a GPU).
using UiTextureLookup = std::function<void*(const std::shared_ptr<Texture>& texture)>;

// Where a texture is drawn from: the draw-list id of the texture holding it, and the rectangle its own
// 0..1 uv square takes there (all of it, unless it is packed into an atlas).
struct UiTexturePlace {
    void* id = nullptr;
    Box2 uv{{0, 0}, {1, 1}};
};
// `mayShare`: the picture is drawn within its 0..1 uvs, so it may come from an atlas.
using UiTexturePlacer = std::function<UiTexturePlace(const std::shared_ptr<Texture>& texture, bool mayShare)>;

// Appends the UI to `list`. `font` must be built (its atlas rasterised).
void buildUiDrawList(UiSystem& ui, ImDrawList& list, const ImFont& font, const UiTextureLookup& textures);
// As above, with pictures that may sit in an atlas (ui_sprite_atlas.h).
void buildUiDrawList(UiSystem& ui, ImDrawList& list, const ImFont& font, const UiTexturePlacer& textures);

// A surface colour as a button in that state shows it; `button` may be null (the colour unchanged).
Color buttonLook(Color color, const Button* button);

}  // namespace engine
