#pragma once
// The root of a UI tree. Its layout is authored against a 1280 x 720 reference screen (a landscape
// phone) and scaled to the real screen: by default by height, so a 1920 x 1080 screen scales by 1.5 and a
// wider 2400 x 1080 one gives the layout 1600 x 720 reference pixels to stretch into. The match factor
// blends scaling by width (0) and by height (1) geometrically.
// A disabled canvas (Component::setEnabled(false)) shows nothing and takes no pointer input. A canvas
// placed inside another canvas's tree is a root of its own: its own sort order, the whole screen.
#include "engine/core/component.h"
#include "engine/core/types.h"

namespace engine {

class SceneObject;

class Canvas : public Component {
  public:
    static constexpr Vec2 kReferenceSize{1280, 720};  // pixels the layout is authored in

    // Draw order among canvases: higher draws later, on top; equal orders keep the order they were shown.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order);

    // 0 scales by width, 1 by height (the default); 0..1, clamped.
    float matchFactor() const { return matchFactor_; }
    void setMatchFactor(float factor);

    // Screen pixels per reference pixel on a screen of that size (pixels, both above 0).
    float scaleFor(Vec2 screenSize) const;
    // The canvas's own size in reference pixels on that screen: screenSize / scaleFor(screenSize).
    Vec2 areaFor(Vec2 screenSize) const;

    // Shown canvases register with the scene's UiSystem, hidden ones leave it (and release what is
    // pressed on them).
    void onActivate() override;
    void onDeactivate() override;

  private:
    int sortOrder_ = 0;
    float matchFactor_ = 1;
};

// The canvas an object belongs to: the nearest at or above it, or nullptr.
const Canvas* canvasOf(const SceneObject& object);

}  // namespace engine
