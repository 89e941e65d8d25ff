// The UI's pictures packed into the font atlas: a picture is packed at the refresh after it was first
// drawn, with its own pixels where its uvs point; one that changes, is too large or is gone is not.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_sprite_atlas.h"

namespace engine {
namespace {

class SpriteAtlas : public ::testing::Test {
  protected:
    SpriteAtlas() {
        context = ImGui::CreateContext();
        font = atlas.refresh(false);
    }
    ~SpriteAtlas() override { ImGui::DestroyContext(context); }

    // The atlas pixel at uv, as RGBA bytes.
    static std::array<std::uint8_t, 4> atlasPixel(Vec2 uv) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(w)));
        const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(h)));
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static std::shared_ptr<Texture> picture(int w, int h) {
        auto t = Texture::create(w, h, {0, 0, 1, 1});
        t->setPixel(0, 0, {1, 0, 0, 1});          // top left red
        t->setPixel(w - 1, h - 1, {0, 1, 0, 1});  // bottom right green
        return t;
    }

    ImGuiContext* context = nullptr;
    UiSpriteAtlas atlas{UiPainter::kFontFile, UiPainter::kFontPixels};
    ImFont* font = nullptr;
};

TEST_F(SpriteAtlas, APictureIsPackedAtTheNextRefreshWithItsOwnPixels) {
    ASSERT_NE(font, nullptr);
    const auto sprite = picture(20, 10);
    EXPECT_EQ(atlas.place(sprite), nullptr) << "drawn from its own texture until the atlas is rebuilt";
    font = atlas.refresh(false);
    ASSERT_NE(font, nullptr);
    const Box2* uv = atlas.place(sprite);
    ASSERT_NE(uv, nullptr);
    const Vec2 texel = uv->size() / Vec2(20, 10);
    EXPECT_EQ(atlasPixel(uv->min + texel * 0.5f), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(atlasPixel(uv->max - texel * 0.5f), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(atlasPixel(uv->min + Vec2(texel.x * 5.5f, texel.y * 0.5f)),
              (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // Text still draws from the same atlas: its glyphs are there.
    EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
}

TEST_F(SpriteAtlas, ChangingLargeAndFreedPicturesAreNotPacked) {
    const auto changing = picture(8, 8), large = picture(UiSpriteAtlas::kMaxSide + 1, 4);
    auto freed = picture(8, 8);
    for (const auto& t : {changing, large, freed}) EXPECT_EQ(atlas.place(t), nullptr);
    atlas.refresh(false);
    ASSERT_NE(atlas.place(changing), nullptr);
    changing->setPixel(1, 1, {1, 1, 1, 1});
    EXPECT_EQ(atlas.place(changing), nullptr) << "its atlas copy is out of date";
    atlas.refresh(false);
    EXPECT_EQ(atlas.place(changing), nullptr) << "a picture that changes stays apart";
    EXPECT_EQ(atlas.place(large), nullptr);
    freed.reset();
    const auto next = picture(8, 8);
    EXPECT_EQ(atlas.place(next), nullptr);
    atlas.refresh(false);
    EXPECT_NE(atlas.place(next), nullptr);
    EXPECT_EQ(atlas.knownCount(), 2u) << "the freed picture's entry went at the rebuild";
}

}  // namespace
}  // namespace engine
