// The UI tree as an ImGui draw list, without a GPU: what is shown is drawn in order with its colour,
// buttons show hover and press, hidden and disabled things are left out, labels and textures arrive.
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <glm/common.hpp>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace engine {
namespace {

// Vertices store their colour packed into 32 bits. Converting the expected colour the same way
// lets the tests compare exactly, with no tolerance for the rounding to 8 bits a channel.
ImU32 packed(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

class UiDrawing : public ::testing::Test {
  protected:
    // The order matters: the context has to exist before its IO is used, and the font has to be in
    // the atlas before the atlas is built.
    UiDrawing() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui does not write its settings to disk.
        io.IniFilename = nullptr;
        font = io.Fonts->AddFontDefault();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels are not used; asking for them builds the atlas, which gives the font its
        // glyphs without a renderer.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        canvas = &ui.canvas("Canvas");
    }
    // The draw list points into the context's shared data, so it goes first.
    ~UiDrawing() override {
        list.reset();
        ImGui::DestroyContext(context);
    }

    // Draws the UI afresh; returns the vertex colours in draw order.
    std::vector<ImU32> draw() {
        // Clears the vertices of the last draw, so that counts and extents belong to one pass.
        list->_ResetForNewFrame();
        buildUiDrawList(ui.ui, *list, *font, [this](const std::shared_ptr<Texture>& t) {
            // Records the textures in the order they are asked for. The handle is not looked into,
            // as nothing renders the list.
            seenTextures.push_back(t.get());
            return reinterpret_cast<void*>(std::uintptr_t{42});
        });
        std::vector<ImU32> colours;
        for (const ImDrawVert& v : list->VtxBuffer) colours.push_back(v.col);
        return colours;
    }
    bool drew(const std::vector<ImU32>& colours, Color c) {
        return std::find(colours.begin(), colours.end(), packed(c)) != colours.end();
    }

    testing::UiScene ui;
    SceneObject* canvas = nullptr;
    ImGuiContext* context = nullptr;
    ImFont* font = nullptr;
    std::unique_ptr<ImDrawList> list;
    // Grows from draw to draw; a test that wants the textures of one pass clears it before.
    std::vector<const Texture*> seenTextures;
};

TEST_F(UiDrawing, PanelsDrawInTreeOrderAndHiddenOrDisabledOnesNot) {
    const Color back{0.1f, 0.1f, 0.1f, 1}, front{0.9f, 0.2f, 0.2f, 1}, hidden{0, 1, 0, 1};
    SceneObject& b = ui.panel("Back", *canvas, {.size = {300, 300}});
    b.get<Panel>()->setColor(back);
    ui.panel("Front", b).get<Panel>()->setColor(front);
    SceneObject& h = ui.panel("Hidden", *canvas);
    h.get<Panel>()->setColor(hidden);
    // Hidden is switched off as a whole object, while Off below loses just its Panel component;
    // both ways must keep the colour out of the list.
    h.setActive(false);
    SceneObject& off = ui.panel("Off", *canvas);
    off.get<Panel>()->setColor({0, 0, 1, 1});
    off.get<Panel>()->setEnabled(false);

    const auto colours = draw();
    // Fatal, because the order check below would otherwise compare end positions.
    ASSERT_TRUE(drew(colours, back));
    ASSERT_TRUE(drew(colours, front));
    EXPECT_LT(std::find(colours.begin(), colours.end(), packed(back)) - colours.begin(),
              std::find(colours.begin(), colours.end(), packed(front)) - colours.begin())
        << "the parent draws first, under its child";
    EXPECT_FALSE(drew(colours, hidden));
    EXPECT_FALSE(drew(colours, {0, 0, 1, 1}));
    canvas->get<Canvas>()->setEnabled(false);
    EXPECT_TRUE(draw().empty()) << "a disabled canvas draws nothing";
}

TEST_F(UiDrawing, ButtonsShowHoverPressAndNotClickable) {
    const Color face{0.5f, 0.5f, 0.5f, 1};
    Button& button = ui.button("Go", *canvas, {.size = {200, 100}});
    button.object().add<Panel>(face);
    struct Look {
        const char* label;
        void (*set)(Button&);
        Color expected;
    };
    // The rows run in order on one button and none undoes the one before, so the last one expects
    // the not clickable look after hover and press were set. With a face of 0.5 the factors are
    // 1.3, 0.65 and 0.6, the last also on the alpha.
    const std::array<Look, 4> looks{{
        {"resting", [](Button&) {}, face},
        {"hovered", [](Button& b) { b.setHovered(true); }, {0.65f, 0.65f, 0.65f, 1}},
        {"pressed", [](Button& b) { b.press(); }, {0.325f, 0.325f, 0.325f, 1}},
        {"not clickable", [](Button& b) { b.setClickable(false); }, {0.3f, 0.3f, 0.3f, 0.6f}},
    }};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.label);
        look.set(button);
        EXPECT_TRUE(drew(draw(), look.expected));
    }
    EXPECT_EQ(buttonLook(face, nullptr), face) << "no button: the colour as it is";
}

TEST_F(UiDrawing, ImagesFillTexturesArriveAndLabelsDrawGlyphs) {
    SceneObject& gauge = ui.placed("Gauge", *canvas);
    Image& image = gauge.add<Image>();
    auto sprite = Texture::create(4, 4);
    image.setSprite(sprite);
    image.setFillStyle(FillStyle::Radial);
    image.setFillLevel(0.5f);
    SceneObject& picture = ui.placed("Picture", *canvas);
    auto photo = Texture::create(2, 2);
    picture.add<TextureBox>().setTexture(photo);
    SceneObject& caption = ui.placed("Caption", *canvas);
    TextLabel& label = caption.add<TextLabel>("Hi");
    const Color ink{1, 0.5f, 0, 1};
    label.setColor(ink);

    const auto colours = draw();
    // The label is drawn from the font's own texture and so adds no entry here.
    EXPECT_EQ(seenTextures, (std::vector<const Texture*>{sprite.get(), photo.get()}));
    EXPECT_EQ(std::count(colours.begin(), colours.end(), packed(ink)), 8) << "two glyphs of four corners";
    image.setFillLevel(0);
    label.setText("");
    seenTextures.clear();
    // A level of zero and an empty text must add no vertices at all, not quads without area.
    EXPECT_EQ(draw().size(), 4u) << "only the picture's quad is left";
}

TEST_F(UiDrawing, LabelsDrawOnlyTheirVisibleCharactersInTheWholeTextsPlace) {
    SceneObject& caption = ui.placed("Caption", *canvas);
    TextLabel& label = caption.add<TextLabel>("AB\nCD");
    const Color ink{0.2f, 0.9f, 0.4f, 1};
    label.setColor(ink);
    auto glyphs = [&] {
        const auto colours = draw();
        return std::count(colours.begin(), colours.end(), packed(ink)) / 4;
    };
    EXPECT_EQ(glyphs(), 4);
    const float firstX = list->VtxBuffer.empty() ? 0 : list->VtxBuffer[0].pos.x;
    // With AB, a break and CD, a limit of 3 covers A, B and the break, which makes two glyphs; 4
    // adds the C. A limit past the end shows the whole text.
    struct Row {
        std::size_t visible;
        long drawn;
    };
    // The line break counts as a character.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{3, 2}, Row{4, 3}, Row{99, 4}}) {
        SCOPED_TRACE(row.visible);
        label.setVisibleCharacters(row.visible);
        EXPECT_EQ(glyphs(), row.drawn);
        if (row.drawn > 0) {
            EXPECT_FLOAT_EQ(list->VtxBuffer[0].pos.x, firstX) << "the text does not move";
        }
    }
    // The t also ends the hex escape before it, as it is no hex digit. A limit of 2 counted in
    // bytes would give one glyph, not two.
    label.setText("\xC3\xA9t\xC3\xA9");  // three characters in five bytes
    label.setVisibleCharacters(2);
    EXPECT_EQ(glyphs(), 2);
}

// A label that aligns its drawn part keeps a centred text centred while it is revealed: each line's
// drawn characters sit in the middle of the rect, and the rows keep their places.
TEST_F(UiDrawing, ACentredRevealStaysCentredLineByLine) {
    SceneObject& caption = ui.placed("Caption", *canvas);
    TextLabel& label = caption.add<TextLabel>("ABCDEF\nGHIJKL");
    label.setAlignsDrawnPart(true);
    auto centreOfDrawn = [&] {
        draw();
        float lo = 1e9f, hi = -1e9f, top = 1e9f;
        for (const ImDrawVert& v : list->VtxBuffer) {
            lo = std::min(lo, v.pos.x);
            hi = std::max(hi, v.pos.x);
            top = std::min(top, v.pos.y);
        }
        return std::pair{(lo + hi) / 2, top};
    };
    const auto [wholeCentre, wholeTop] = centreOfDrawn();
    for (std::size_t visible : {2u, 5u, 9u}) {
        SCOPED_TRACE(visible);
        label.setVisibleCharacters(visible);
        const auto [centre, top] = centreOfDrawn();
        if (visible < 7) {
            EXPECT_NEAR(centre, wholeCentre, 1.5f) << "the first line grows from the middle";
            EXPECT_NEAR(top, wholeTop, 0.5f) << "in its own row";
        }
    }
    // Two characters of the second line: centred too, under the whole first line.
    label.setVisibleCharacters(9);
    draw();
    float lo = 1e9f, hi = -1e9f;
    const float secondRow = wholeTop + label.fontSize() * 0.5f;
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.pos.y < secondRow) continue;
        lo = std::min(lo, v.pos.x);
        hi = std::max(hi, v.pos.x);
    }
    EXPECT_NEAR((lo + hi) / 2, wholeCentre, 1.5f);
}

// The smallest box around the drawn vertices' positions, and around their texture coordinates.
struct DrawnExtent {
    // Starts inside out, so the first vertex sets both corners; an empty list leaves the minimum
    // above the maximum.
    Box2 position{Vec2(1e9f), Vec2(-1e9f)}, uv{Vec2(1e9f), Vec2(-1e9f)};
};
DrawnExtent extentOf(const ImDrawList& list) {
    DrawnExtent e;
    for (const ImDrawVert& v : list.VtxBuffer) {
        e.position = {glm::min(e.position.min, Vec2(v.pos.x, v.pos.y)),
                      glm::max(e.position.max, Vec2(v.pos.x, v.pos.y))};
        e.uv = {glm::min(e.uv.min, Vec2(v.uv.x, v.uv.y)), glm::max(e.uv.max, Vec2(v.uv.x, v.uv.y))};
    }
    return e;
}

void expectBoxNear(const Box2& got, const Box2& want, float tolerance) {
    EXPECT_NEAR(got.min.x, want.min.x, tolerance);
    EXPECT_NEAR(got.min.y, want.min.y, tolerance);
    EXPECT_NEAR(got.max.x, want.max.x, tolerance);
    EXPECT_NEAR(got.max.y, want.max.y, tolerance);
}

TEST_F(UiDrawing, RawImagesShowTheirUvRectInTheirTintAndFillsTheirPartOfTheSprite) {
    // Both on the centred 100 x 100 rect 590..690 x 310..410 of the 1280 x 720 screen.
    SceneObject& picture = ui.placed("Picture", *canvas);
    TextureBox& box = picture.add<TextureBox>();
    box.setTexture(Texture::create(2, 2));
    const Color tint{0.5f, 1, 0.25f, 1};
    box.setTint(tint);
    box.setUvRect({{0.25f, 0}, {0.75f, 0.5f}});
    const auto colours = draw();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), packed(tint)), 4);
    DrawnExtent drawn = extentOf(*list);
    EXPECT_EQ(drawn.position, (Box2{{590, 310}, {690, 410}}));
    EXPECT_EQ(drawn.uv, (Box2{{0.25f, 0}, {0.75f, 0.5f}}));
    // Both elements have the same rect, so the picture must go or its corners would hide the
    // extent of the bar.
    picture.setActive(false);

    Image& bar = ui.placed("Bar", *canvas).add<Image>();
    bar.setSprite(Texture::create(2, 2));
    struct Row {
        FillStyle style;
        FillStart start;
        float level;
        Box2 position, uv;
    };
    // Texture v runs down like screen y. A level of 0.3 from the right keeps the last 30 of 100
    // pixels, 660 to 690, with u from 0.7 to 1. A radial quarter from the top covers the upper
    // right quadrant, starting at the centre 640, 360.
    const std::array<Row, 4> rows{{
        {FillStyle::Horizontal, FillStart::Right, 0.3f, {{660, 310}, {690, 410}}, {{0.7f, 0}, {1, 1}}},
        {FillStyle::Horizontal, FillStart::Left, 0.3f, {{590, 310}, {620, 410}}, {{0, 0}, {0.3f, 1}}},
        {FillStyle::Vertical, FillStart::Top, 0.25f, {{590, 310}, {690, 335}}, {{0, 0}, {1, 0.25f}}},
        {FillStyle::Radial, FillStart::Top, 0.25f, {{640, 310}, {690, 360}}, {{0.5f, 0}, {1, 0.5f}}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(row.style) << " from " << static_cast<int>(row.start));
        bar.setFillStyle(row.style);
        bar.setFillStart(row.start);
        bar.setFillLevel(row.level);
        draw();
        drawn = extentOf(*list);
        // The two tolerances match: 0.1 of 100 pixels is the same share as 1e-3 of the texture.
        expectBoxNear(drawn.position, row.position, 0.1f);
        expectBoxNear(drawn.uv, row.uv, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
