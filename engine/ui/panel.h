#pragma once
// A plain coloured rectangle: backgrounds, bars, dimming layers.
#include "engine/core/types.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Panel : public UiElement {
  public:
    Panel() : UiElement(true) {}
    explicit Panel(Color color) : UiElement(true), color_(color) {}

    // Fill colour; alpha 0 draws nothing but still stops the pointer (see UiElement).
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

  private:
    Color color_;
};

}  // namespace engine
