#pragma once
// Draws the UI over the 3D picture each frame: the tree as a Dear ImGui draw list (ui_draw_list.h),
// rendered by ImGui's OpenGL 3 backend into the bound framebuffer, text in DejaVu Sans, small pictures
// from the font's own atlas (ui_sprite_atlas.h) so a screen takes few draw calls. Only ImGui's
// drawing is used; pointer hits stay with the UiSystem. Needs a current GL context for its whole life;
// one painter at a time per process (ImGui's backend keeps global state).
#include <string>

#include "engine/render/gpu_texture_cache.h"
#include "engine/ui/ui_sprite_atlas.h"

struct ImGuiContext;
struct ImFont;

namespace engine {

class UiSystem;

class UiPainter {
  public:
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kFontPixels = 48;  // rasterised size; labels scale it

    explicit UiPainter(GpuTextureCache& textures, const std::string& fontFile = kFontFile);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws the shown UI at the UiSystem's screen size; returns the GL draw calls made.
    int draw(UiSystem& ui);

  private:
    GpuTextureCache& textures_;
    ImGuiContext* context_ = nullptr;
    UiSpriteAtlas atlas_;
    ImFont* font_ = nullptr;
    bool backendReady_ = false;
    bool deviceReady_ = false;  // the backend has made its GL objects (at its first frame)
};

}  // namespace engine
