#pragma once
// Keeps the instruction banner clear of the minimap and the buttons beside it on every screen shape.
// On a 16:9 screen the banner has the room between the minimap (top left) and the column of round
// buttons (top right) to itself; on narrower screens (4:3 windows and tablets) that room shrinks, so
// the banner narrows to it, and a message too long for it at the full text size is drawn smaller, on
// one line inside the banner.
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace screens {

struct BannerFit {
    float width;     // reference pixels of the banner
    float fontSize;  // reference pixels of its text
};

// The banner's width and text size for a canvas of `canvasWidth` reference pixels across and a
// message of `characters` characters.
BannerFit instructionBannerFit(float canvasWidth, std::size_t characters);

// Sets the banner (the InstructionText object) and its label to the fit for a screen of that size.
void fitInstructionBanner(engine::SceneObject& banner, engine::TextLabel& label, engine::Vec2 screenSize);

// On the banner: refits it to the screen every frame it shows (a window can be resized meanwhile).
class InstructionBannerFit : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> label;  // child 0 of the banner

    void onFrame() override;
};

}  // namespace screens
