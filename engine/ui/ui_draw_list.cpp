/*
 * Turns the shown UI into ImGui draw commands in screen pixels. buildUiDrawList() visits objects
 * in the order the UiSystem gives and draws each one's enabled elements in component order, so
 * later ones land on top. An enabled Button on the same object tints its panels, images and
 * texture boxes, but not its labels. Flat shapes and text share the font atlas texture, while
 * pictures bring their own through the caller's texture callback.
 */
#include "engine/ui/ui_draw_list.h"

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fill_shape.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

ImU32 packed(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

ImVec2 im(Vec2 v) {
    return {v.x, v.y};
}

// Triangles from fill_shape, textured through the list's current texture.
void addTriangles(ImDrawList& list, const std::vector<FillVertex>& triangles, ImU32 color, const Box2* uvRect,
                  Vec2 whiteUv) {
    if (triangles.empty()) return;
    const int count = static_cast<int>(triangles.size());
    // One index per vertex, since triangles share no corners. The reservation must match the
    // PrimVtx calls below exactly, as each writes one vertex and one index.
    list.PrimReserve(count, count);
    for (const FillVertex& v : triangles) {
        // Maps 0..1 across the rect into the texture's own region: with a region of 0.5..0.75, a
        // corner at 0.5 samples 0.625. Without a region every corner samples the atlas's white
        // pixel, leaving the plain colour.
        const Vec2 uv = uvRect ? uvRect->min + v.uv * uvRect->size() : whiteUv;
        list.PrimVtx(im(v.position), im(uv), color);
    }
}

// Byte offset just past the first `count` UTF-8 code points of text (its size when it has fewer).
std::size_t visibleEnd(const std::string& text, std::size_t count) {
    if (count == TextLabel::kAllCharacters) return text.size();
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stops at the start of the character after the last visible one, so a multi-byte
        // character is never cut. With "aéb" and a count of 2, the bytes at 0 and 1 start
        // characters, 2 continues one, and 3 is returned.
        if (TextLabel::startsCharacter(text[i]) && seen++ == count) return i;
    }
    return text.size();
}

void drawText(ImDrawList& list, const ImFont& font, const TextLabel& label, const Box2& rect, float scale) {
    if (label.text().empty()) return;
    const std::size_t drawnEnd = visibleEnd(label.text(), label.visibleCharacters());
    const float size = label.fontSize() * scale;
    const ImU32 color = packed(label.color());
    const int align = static_cast<int>(label.align());
    // Relies on TextAlign listing its values row by row in threes: Right is 5, so 5 % 3 = 2 gives
    // column 1 and 5 / 3 = 1 gives row 0.5. Reordering the enum would misplace text.
    const float column = static_cast<float>(align % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float row = static_cast<float>(align / 3) * 0.5f;     // 0 top, 0.5 middle, 1 bottom
    auto& f = const_cast<ImFont&>(font);
    const std::string& text = label.text();
    // Measures the whole text, not the visible part, so rows stay put while the text is revealed.
    const ImVec2 block = f.CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
    float y = rect.min.y + (rect.height() - block.y) * row;
    std::string_view rest = text;
    // Line by line, so centred and right-aligned blocks align every line, not just the widest.
    for (;;) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const auto lineStart = static_cast<std::size_t>(line.data() - text.data());
        // drawnEnd counts from the start of the text, so the line's own offset is taken off; the
        // test keeps the unsigned subtraction from wrapping on lines not reached yet. In "ab\ncd"
        // with 4 visible characters, the second line starts at 3 and draws 1 byte.
        const std::size_t drawn = drawnEnd > lineStart ? std::min(line.size(), drawnEnd - lineStart) : 0;
        const std::size_t placedBy = label.alignsDrawnPart() ? drawn : line.size();
        const ImVec2 extent = f.CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + placedBy);
        const float x = rect.min.x + (rect.width() - extent.x) * column;
        if (drawn > 0) list.AddText(&font, size, ImVec2(x, y), color, line.data(), line.data() + drawn);
        y += size;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

// The first matching state wins: not clickable, then pressed, then hovered. Hovering moves each
// channel 30% of the way to white, so 0.5 becomes 0.65; only the non-clickable look also fades
// alpha.
Color buttonLook(Color color, const Button* button) {
    if (!button) return color;
    if (!button->clickable()) return {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a * 0.6f};
    if (button->pressed()) return {color.r * 0.65f, color.g * 0.65f, color.b * 0.65f, color.a};
    if (button->hovered()) {
        return {color.r + (1 - color.r) * 0.3f, color.g + (1 - color.g) * 0.3f,
                color.b + (1 - color.b) * 0.3f, color.a};
    }
    return color;
}

void buildUiDrawList(UiSystem& ui, ImDrawList& list, const ImFont& font, const UiTextureLookup& textures) {
    // Adapts a lookup that yields only a texture id: the region keeps UiTexturePlace's default and
    // the repeat flag is ignored.
    buildUiDrawList(ui, list, font, [&textures](const std::shared_ptr<Texture>& texture, bool) {
        return UiTexturePlace{textures(texture)};
    });
}

void buildUiDrawList(UiSystem& ui, ImDrawList& list, const ImFont& font, const UiTexturePlacer& textures) {
    const Vec2 screen = ui.screenSize();
    const Vec2 whiteUv(font.ContainerAtlas->TexUvWhitePixel.x, font.ContainerAtlas->TexUvWhitePixel.y);
    list.PushClipRect(ImVec2(0, 0), im(screen));
    ui.visitShown([&](SceneObject& object, const Box2& rect) {
        const Button* button = object.get<Button>();
        // A disabled button leaves the object's colours untouched.
        if (button && !button->enabled()) button = nullptr;
        for (const auto& component : object.components()) {
            const auto* element = dynamic_cast<const UiElement*>(component.get());
            if (!element || !element->enabled()) continue;
            if (const auto* panel = dynamic_cast<const Panel*>(element)) {
                const Color c = buttonLook(panel->color(), button);
                if (c.a > 0) list.AddRectFilled(im(rect.min), im(rect.max), packed(c));
            } else if (const auto* image = dynamic_cast<const Image*>(element)) {
                const Color c = buttonLook(image->color(), button);
                const auto triangles = fillTriangles(rect, image->fillStyle(), image->fillStart(),
                                                     image->radialClockwise(), image->fillLevel());
                if (image->sprite()) {
                    const UiTexturePlace place = textures(image->sprite(), true);
                    list.PushTextureID(place.id);
                    addTriangles(list, triangles, packed(c), &place.uv, whiteUv);
                    // Restores the previous texture, because flat shapes drawn next sample the
                    // white pixel of the font atlas.
                    list.PopTextureID();
                } else {
                    addTriangles(list, triangles, packed(c), nullptr, whiteUv);
                }
            } else if (const auto* box = dynamic_cast<const TextureBox*>(element)) {
                if (!box->texture()) continue;
                const Box2& uv = box->uvRect();
                // False when the rect reaches outside 0..1, as 0..2 does to repeat the picture;
                // the callback is told so it can choose a place that suits.
                const bool within = uv.min.x >= 0 && uv.min.y >= 0 && uv.max.x <= 1 && uv.max.y <= 1;
                const UiTexturePlace place = textures(box->texture(), within);
                // Places the box's UV rect inside the region returned: with a region of 0.5..1, a
                // UV of 0.25 becomes 0.625.
                const Vec2 from = place.uv.min + uv.min * place.uv.size(),
                           to = place.uv.min + uv.max * place.uv.size();
                list.AddImage(place.id, im(rect.min), im(rect.max), im(from), im(to),
                              packed(buttonLook(box->tint(), button)));
            } else if (const auto* label = dynamic_cast<const TextLabel*>(element)) {
                // Font sizes are in reference pixels, so the owning canvas's scale turns them into
                // screen pixels; without a canvas they are used as they are.
                const Canvas* canvas = canvasOf(object);
                drawText(list, font, *label, rect, canvas ? canvas->scaleFor(screen) : 1.0f);
            }
        }
    });
    list.PopClipRect();
}

}  // namespace engine
