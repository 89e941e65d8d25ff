/*
 * Finds an object's rect by climbing its parents to the nearest canvas, or to the root, and laying
 * out one rect inside the next on the way back. This all happens in reference pixels with y up;
 * only referenceToScreen, as the last step, scales and flips into screen pixels. The setters keep
 * the stored values finite and the anchors ordered, so layoutIn uses them as they are.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
[[maybe_unused]] bool inUnitRange(Vec2 v) {
    return finite(v) && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}
// One axis that is not finite sends both to the middle, since clamping cannot turn a NaN into a
// number.
Vec2 clampUnit(Vec2 v) {
    return finite(v) ? glm::clamp(v, Vec2(0), Vec2(1)) : Vec2(0.5f);
}

}  // namespace

void UiRect::setAnchors(Vec2 min, Vec2 max) {
    RIDEOUT_CHECK(inUnitRange(min) && inUnitRange(max) && min.x <= max.x && min.y <= max.y,
                  "anchors are 0..1 with min <= max; clamped");
    anchorMin_ = clampUnit(min);
    // The max gives way to the min: 0.8 and 0.2 end up as 0.8 and 0.8.
    anchorMax_ = glm::max(clampUnit(max), anchorMin_);
}

void UiRect::setPivot(Vec2 pivot) {
    RIDEOUT_CHECK(inUnitRange(pivot), "pivot is 0..1; clamped");
    pivot_ = clampUnit(pivot);
}

void UiRect::setPosition(Vec2 position) {
    if (!RIDEOUT_CHECK(finite(position), "position must be finite; the old one stays")) return;
    position_ = position;
}

void UiRect::setSize(Vec2 size) {
    if (!RIDEOUT_CHECK(finite(size), "size must be finite; the old one stays")) return;
    size_ = size;
}

void UiRect::stretch() {
    anchorMin_ = Vec2(0);
    anchorMax_ = Vec2(1);
    position_ = Vec2(0);
    size_ = Vec2(0);
}

// In a 1280 x 720 parent, a centred 200 x 80 rect has both anchor corners at (640, 360); taking
// off half its size gives min (540, 320) and max (740, 400).
Box2 UiRect::layoutIn(const Box2& parent) const {
    const Vec2 anchorLow = parent.min + parent.size() * anchorMin_;
    const Vec2 anchorHigh = parent.min + parent.size() * anchorMax_;
    const Vec2 size = glm::max(anchorHigh - anchorLow + size_, Vec2(0));
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot_ + position_;
    const Vec2 min = pivotAt - size * pivot_;
    return {min, min + size};
}

Box2 UiRect::referenceRect(Vec2 screenSize) const {
    return uiReferenceRect(object(), screenSize);
}

Box2 UiRect::screenRect(Vec2 screenSize) const {
    return uiScreenRect(object(), screenSize);
}

Box2 uiReferenceRect(const SceneObject& object, Vec2 screenSize) {
    // A canvas ends the climb, and a UiRect on the canvas's own object is not consulted.
    if (const Canvas* canvas = object.get<Canvas>()) return {Vec2(0), canvas->areaFor(screenSize)};
    const Transform* parent = object.transform().parent();
    const Box2 parentRect =
        parent ? uiReferenceRect(parent->object(), screenSize) : Box2{Vec2(0), Canvas::kReferenceSize};
    const UiRect* rect = object.get<UiRect>();
    return rect ? rect->layoutIn(parentRect) : parentRect;
}

Box2 uiScreenRect(const SceneObject& object, Vec2 screenSize) {
    const Canvas* canvas = canvasOf(object);
    const float scale = canvas ? canvas->scaleFor(screenSize) : 1.0f;
    return referenceToScreen(uiReferenceRect(object, screenSize), scale, screenSize.y);
}

// The flip swaps the ends, so the reference max.y gives the smaller screen y. At scale 2 on a
// screen 1440 high, 320..400 becomes 640..800.
Box2 referenceToScreen(const Box2& reference, float scale, float screenHeight) {
    return {{reference.min.x * scale, screenHeight - reference.max.y * scale},
            {reference.max.x * scale, screenHeight - reference.min.y * scale}};
}

}  // namespace engine
