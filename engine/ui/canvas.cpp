#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::setSortOrder(int order) {
    if (order == sortOrder_) return;
    sortOrder_ = order;
    if (UiSystem* ui = scene().system<UiSystem>()) ui->canvasOrderChanged();
}

void Canvas::setMatchFactor(float factor) {
    if (!RIDEOUT_CHECK(std::isfinite(factor) && factor >= 0 && factor <= 1, "match factor is 0..1")) {
        // std::clamp would let NaN through, so non-finite factors become 1; 1.5 also ends as 1,
        // and -0.2 as 0.
        matchFactor_ = std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 1.0f;
        return;
    }
    matchFactor_ = factor;
}

float Canvas::scaleFor(Vec2 screenSize) const {
    if (!RIDEOUT_CHECK(screenSize.x > 0 && screenSize.y > 0, "screen size must be above 0")) return 1;
    // Geometric blend: halfway between a 2x wider and a 2x taller screen is a scale of 1, not 1.25.
    const float byWidth = std::log(screenSize.x / kReferenceSize.x);
    const float byHeight = std::log(screenSize.y / kReferenceSize.y);
    // For 2560 x 720 at factor 0.5: the logs are 0.693 and 0, the blend 0.347, the scale about
    // 1.41.
    return std::exp(byWidth + (byHeight - byWidth) * matchFactor_);
}

Vec2 Canvas::areaFor(Vec2 screenSize) const {
    return screenSize / scaleFor(screenSize);
}

const Canvas* canvasOf(const SceneObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const Canvas* canvas = t->object().get<Canvas>()) return canvas;
    }
    return nullptr;
}

void Canvas::onActivate() {
    if (UiSystem* ui = scene().system<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDeactivate() {
    if (UiSystem* ui = scene().system<UiSystem>()) ui->removeCanvas(*this);
    // A disabled canvas takes its buttons off the screen: a press held on one is released, as when
    // the button itself is hidden. Collected first, since release handlers may change the tree.
    std::vector<Ref<Button>> pressed;
    for (Button* button : object().getAllInSubtree<Button>(false)) {
        if (button->pressed() && canvasOf(button->object()) == this) pressed.emplace_back(button);
    }
    for (const Ref<Button>& button : pressed) {
        if (button) button->release(false);
    }
}

}  // namespace engine
