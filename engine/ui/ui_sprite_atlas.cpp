/*
 * Packs small pictures beside the font's glyphs in ImGui's atlas. While a frame is drawn, place()
 * only records a new picture and marks the atlas dirty. The next refresh() rebuilds the atlas,
 * copies the pixels in and stores the uvs that place() returns from then on. Until that happens
 * place() gives null. Entries are keyed by address and hold their picture weakly, so tracking one
 * does not keep it alive.
 */
#include "engine/ui/ui_sprite_atlas.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

UiSpriteAtlas::UiSpriteAtlas(std::string fontFile, float fontPixels)
    : fontFile_(std::move(fontFile)), fontPixels_(fontPixels) {}

// The result points into the tracked entry, so use it before the next rebuild, which may erase or
// rewrite that entry.
const Box2* UiSpriteAtlas::place(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() > kMaxSide || texture->height() > kMaxSide) return nullptr;
    auto [it, added] = packed_.try_emplace(texture.get());
    Entry& entry = it->second;
    if (added || entry.source.lock() != texture) {  // new, or a freed picture's address reused
        entry = Entry{};
        entry.source = texture;
        entry.version = texture->version();
        dirty_ = true;
        return nullptr;
    }
    if (entry.changing) return nullptr;
    if (entry.version != texture->version()) {
        entry.changing = true;  // drawn from its own texture from now on; its atlas space is left unused
        return nullptr;
    }
    return entry.rect >= 0 ? &entry.uv : nullptr;
}

ImFont* UiSpriteAtlas::refresh(bool uploadNow) {
    if (!dirty_ && font_) return font_;
    rebuild();
    if (uploadNow) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    dirty_ = false;
    return font_;
}

void UiSpriteAtlas::rebuild() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // Clearing drops the fonts and custom rects, so the font is added again and each entry gets a
    // new index below.
    atlas.Clear();
    font_ = nullptr;
    if (std::filesystem::exists(fontFile_)) font_ = atlas.AddFontFromFileTTF(fontFile_.c_str(), fontPixels_);
    if (!font_) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            Log::error("ui: font '" + fontFile_ +
                       "' could not be loaded, so labels use the built-in font; install fonts-dejavu-core");
        }
        ImFontConfig config;
        config.SizePixels = fontPixels_;
        font_ = atlas.AddFontDefault(&config);
    }
    // Pictures still alive and steady get a rect each, up to the atlas's budget; the rest stay apart.
    int budget = kMaxPixels;
    for (auto it = packed_.begin(); it != packed_.end();) {
        Entry& entry = it->second;
        const std::shared_ptr<Texture> texture = entry.source.lock();
        if (!texture) {
            it = packed_.erase(it);
            continue;
        }
        entry.rect = -1;
        const int pixels = texture->width() * texture->height();
        // The largest picture allowed, 256 x 256, takes 65536 pixels, so sixteen of them use up
        // the budget. One that does not fit is passed over, and smaller ones after it may still go
        // in.
        if (!entry.changing && pixels <= budget) {
            entry.rect = atlas.AddCustomRectRegular(texture->width(), texture->height());
            budget -= pixels;
        }
        ++it;
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Rect positions and the atlas size are known only after this build, hence a second pass for
    // pixels and uvs.
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);  // builds the atlas
    for (auto& [key, entry] : packed_) {
        if (entry.rect < 0) continue;
        const std::shared_ptr<Texture> texture = entry.source.lock();
        const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(entry.rect);
        const auto rowBytes = static_cast<std::size_t>(texture->width()) * 4;
        for (int y = 0; y < texture->height(); ++y) {
            // With a rect at X 10, Y 20 in an atlas 512 wide, row 3 starts at byte ((20 + 3) * 512
            // + 10) * 4 = 47144.
            std::memcpy(pixels + (static_cast<std::size_t>(rect.Y + y) * width + rect.X) * 4,
                        texture->pixels().data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        }
        // The copied version becomes the one to compare with, so a change between queuing and this
        // copy does not mark the picture as changing.
        entry.version = texture->version();
        ImVec2 uvMin, uvMax;
        atlas.CalcCustomRectUV(&rect, &uvMin, &uvMax);
        entry.uv = {{uvMin.x, uvMin.y}, {uvMax.x, uvMax.y}};
    }
}

}  // namespace engine
