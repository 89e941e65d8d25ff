#pragma once
// Turns the shown UI tree into a Dear ImGui draw list, bottom first in the UiSystem's draw order:
// panels and flat images as coloured shapes, sprites and texture boxes as textured ones, partial fills
// by fill_shape.h, labels in the given font scaled with their canvas. A button's own panel or image
// shows its state: lighter while hovered, darker while pressed, faded while not clickable. Needs no GL,
// so the drawing can be checked without a GPU.
#include <functional>
#include <memory>

#include "engine/core/types.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class Button;
class Texture;
class UiSystem;

// The draw-list id of a texture (a GL texture name when drawn on a GPU).
using UiTextureLookup = std::function<void*(const std::shared_ptr<Texture>& texture)>;

// Appends the UI to `list`. `font` must be built (its atlas rasterised).
void buildUiDrawList(UiSystem& ui, ImDrawList& list, const ImFont& font, const UiTextureLookup& textures);

// A surface colour as a button in that state shows it; `button` may be null (the colour unchanged).
Color buttonLook(Color color, const Button* button);

}  // namespace engine
