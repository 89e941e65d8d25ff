#pragma once
// The base of everything a canvas draws or the pointer can hit (panels, images, labels, buttons). An
// element is drawn and hit while it is enabled and its object is shown (see UiSystem); its rect is its
// object's (ui_rect.h).
#include "engine/core/component.h"

namespace engine {

class UiElement : public Component {
  public:
    // Whether the pointer stops here: hits go to the topmost element that catches, and from there to
    // the nearest Button at or above it. A non-catching element lets the pointer through to what is below.
    bool catchesPointer() const { return catchesPointer_; }
    void setCatchesPointer(bool catches) { catchesPointer_ = catches; }

  protected:
    explicit UiElement(bool catchesPointer) : catchesPointer_(catchesPointer) {}

  private:
    bool catchesPointer_;
};

}  // namespace engine
