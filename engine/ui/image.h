#pragma once
// A sprite (or a flat colour when it has none) that can be drawn partly filled: fuel gauges, progress
// bars, radial timers.
#include <memory>

#include "engine/core/types.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Texture;  // engine/render

enum class FillStyle { None, Horizontal, Vertical, Radial };
// Where filling starts. Horizontal fills from Left or Right, Vertical from Bottom or Top (the other
// values read as Left and Bottom); Radial starts at the middle of the named edge.
enum class FillStart { Left, Right, Bottom, Top };

class Image : public UiElement {
  public:
    // Levels this close to 0 or 1 snap to it, so ten steps of 0.1 down from 1 reach exactly 0.
    static constexpr float kFillSnap = 1e-5f;

    Image() : UiElement(true) {}

    // Tint of the sprite, or the colour drawn without one.
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // The picture; empty draws a flat rectangle of the colour.
    const std::shared_ptr<Texture>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }

    // How a partial fill is drawn; None draws the whole sprite whatever the level.
    FillStyle fillStyle() const { return fillStyle_; }
    void setFillStyle(FillStyle method) { fillStyle_ = method; }
    // Where the fill starts (see FillStart).
    FillStart fillStart() const { return fillStart_; }
    void setFillStart(FillStart origin) { fillStart_ = origin; }
    // Direction a Radial fill turns from its origin as the level rises.
    bool radialClockwise() const { return radialClockwise_; }
    void setRadialClockwise(bool clockwise) { radialClockwise_ = clockwise; }
    // Part drawn, 0..1; every write is clamped into that range (not a number is a mistake and is refused).
    float fillLevel() const { return fillLevel_; }
    void setFillLevel(float level);

  private:
    Color color_;
    std::shared_ptr<Texture> sprite_;
    FillStyle fillStyle_ = FillStyle::None;
    FillStart fillStart_ = FillStart::Left;
    bool radialClockwise_ = true;
    float fillLevel_ = 1;
};

}  // namespace engine
