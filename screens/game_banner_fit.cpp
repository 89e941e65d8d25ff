#include "screens/game_banner_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "screens/ui_sprites.h"

namespace screens {

namespace {

// What the banner must stay clear of (reference pixels, as game_ui.cpp lays the HUD out).
constexpr float kMinimapRight = 230;      // the minimap's right edge, from the left
constexpr float kButtonColumnLeft = 184;  // the left edge of the TILT / RESET column, from the right
constexpr float kGap = 12;                // between the banner and either
constexpr float kMaxWidth = 796;          // the banner on a 16:9 screen and wider
constexpr float kMinWidth = 300;          // never narrower, however narrow the screen
constexpr float kTextInset = 26;          // each side: the end stripe and a margin
constexpr float kFullFont = 28;           // reference pixels
constexpr float kLeastFont = 12;          // reference pixels
constexpr float kGlyphWidth = 0.43f;      // average glyph advance of the UI font, in font sizes
constexpr float kCornerRadius = 24;       // reference pixels, as the banner is authored

}  // namespace

BannerFit instructionBannerFit(float canvasWidth, std::size_t characters) {
    // Centred, so the nearer obstacle on either side sets the half width.
    const float half = canvasWidth / 2 - std::max(kMinimapRight, kButtonColumnLeft) - kGap;
    const float width = std::clamp(2 * half, kMinWidth, kMaxWidth);
    const float room = width - 2 * kTextInset;
    const float wanted = static_cast<float>(std::max<std::size_t>(characters, 1)) * kGlyphWidth;
    return {width, std::clamp(room / wanted, kLeastFont, kFullFont)};
}

void fitInstructionBanner(engine::SceneObject& banner, engine::TextLabel& label, engine::Vec2 screenSize) {
    const engine::Canvas* canvas = engine::canvasOf(banner);
    const float canvasWidth = canvas ? canvas->areaFor(screenSize).x : engine::Canvas::kReferenceSize.x;
    BannerFit fit = instructionBannerFit(canvasWidth, label.text().size());
    fit.width = std::floor(fit.width / 8) * 8;  // few sizes of picture while a window is resized
    auto* rect = banner.get<engine::UiRect>();
    if (rect && rect->size().x != fit.width) {
        rect->setSize({fit.width, rect->size().y});
        // A picture of the new size, so the rounded ends keep their shape.
        if (auto* image = banner.get<engine::Image>())
            image->setSprite(roundedBoxSprite(rect->size(), kCornerRadius));
    }
    if (auto* rect = label.object().get<engine::UiRect>()) rect->setSize({fit.width, rect->size().y});
    label.setFontSize(fit.fontSize);
}

void InstructionBannerFit::onFrame() {
    engine::TextLabel* text = label.get();
    const auto* ui = scene().system<engine::UiSystem>();
    if (text && ui) fitInstructionBanner(object(), *text, ui->screenSize());
}

}  // namespace screens
