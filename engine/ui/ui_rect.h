#pragma once
// Where a UI element sits: a rect laid out inside its parent rect, which is the rect of the nearest
// object above it in the tree (an object without a UiRect covers its parent's rect) or, at the top, the
// canvas. The object's Transform plays no part.
//
// Layout works in the canvas's reference pixels with the origin at the bottom left and y up, as a
// layout is drawn on paper. Screen rects (drawing, pointer input) have the origin at the top left and
// y down, like the pointer positions the input backend reports.
//
// Anchors pick a box inside the parent (fractions 0..1 of its width and height): equal anchors make a
// point, different ones a box that stretches with the parent. The element's size is the anchor box's size
// plus `size`; its pivot (0..1 of its own rect) sits `position` away from the anchor box's point at the
// same fractions. A centred 200 x 80 button: anchor (0.5, 0.5), pivot (0.5, 0.5), size (200, 80). A full
// cover with a 10 px margin: anchors (0, 0)..(1, 1), size (-20, -20).
#include "engine/core/component.h"
#include "engine/core/types.h"
#include "engine/ui/box2.h"

namespace engine {

class SceneObject;

class UiRect : public Component {
  public:
    Vec2 anchorMin() const { return anchorMin_; }  // 0..1 of the parent rect, per axis
    Vec2 anchorMax() const { return anchorMax_; }  // 0..1, at least anchorMin
    Vec2 pivot() const { return pivot_; }          // 0..1 of this rect
    Vec2 position() const { return position_; }  // reference pixels, the pivot's offset from its anchor point
    Vec2 size() const { return size_; }          // reference pixels, added to the anchor box's size

    // Values outside 0..1 (or a min above the max) are a mistake: debug builds assert, others clamp.
    void setAnchors(Vec2 min, Vec2 max);
    void setAnchor(Vec2 point) { setAnchors(point, point); }
    void setPivot(Vec2 pivot);
    void setPosition(Vec2 position);
    void setSize(Vec2 size);
    // Covers the parent rect exactly.
    void stretch();

    // This rect inside a parent rect, both in reference pixels; a size below 0 on an axis becomes 0.
    Box2 layoutIn(const Box2& parent) const;
    // This object's rect in its canvas's reference pixels, or in screen pixels, on a screen of that size.
    Box2 referenceRect(Vec2 screenSize) const;
    Box2 screenRect(Vec2 screenSize) const;

  private:
    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 position_{0};
    Vec2 size_{100};
};

// The rect an object covers in its canvas's reference pixels (y up) on a screen of that size. An object
// outside every canvas lays out against the 1280 x 720 reference screen.
Box2 uiReferenceRect(const SceneObject& object, Vec2 screenSize);
// The same rect in screen pixels (origin top left, y down).
Box2 uiScreenRect(const SceneObject& object, Vec2 screenSize);
// A reference-pixel rect on screen, for a canvas scale and a screen height in pixels.
Box2 referenceToScreen(const Box2& reference, float scale, float screenHeight);

}  // namespace engine
