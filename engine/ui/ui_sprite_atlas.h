#pragma once
// The UI's small pictures (button faces, icons, rounded boxes) packed into the font's atlas texture, so
// panels, text and sprites share one texture and ImGui draws a screen in a call or two instead of one
// per picture. A picture is packed once it has been drawn and while its pixels stay as they are; one
// that changes (a map redrawn, a banner arriving) is drawn from its own texture from then on. The
// atlas is built again, before a frame, when pictures have been added; its pixels are kept on the CPU
// side (ImGui's own font pixels), so a lost GL context re-creates it as it does the font.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/box2.h"

struct ImFont;

namespace engine {

class Texture;

class UiSpriteAtlas {
  public:
    static constexpr int kMaxSide = 256;            // pixels: larger pictures keep their own texture
    static constexpr int kMaxPixels = 1024 * 1024;  // all packed pictures together, at most

    explicit UiSpriteAtlas(std::string fontFile, float fontPixels);

    // Builds the font and the packed pictures into ImGui's current font atlas when it has none yet or
    // pictures were added since; call before ImGui's frame starts. Uploads through ImGui's GL backend
    // when `uploadNow` (it is ready). Returns the font to draw text with.
    ImFont* refresh(bool uploadNow);

    // Where `texture`'s 0..1 uv square lies in the atlas, or nothing when it is not packed (yet). A
    // picture small enough and not seen changing is queued for the next refresh.
    const Box2* place(const std::shared_ptr<Texture>& texture);

    // Pictures the atlas keeps track of (packed, waiting, or seen changing); freed ones go at a rebuild.
    std::size_t knownCount() const { return packed_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        int rect = -1;  // ImGui custom rect index; -1 until packed
        Box2 uv;
        bool changing = false;  // its pixels moved after it was first seen: never packed
    };
    void rebuild();

    std::string fontFile_;
    float fontPixels_;
    ImFont* font_ = nullptr;
    bool dirty_ = true;
    std::unordered_map<const Texture*, Entry> packed_;
};

}  // namespace engine
