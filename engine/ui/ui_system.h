#pragma once
// The UI of the scene as a whole: which canvases are shown and in what order, what the pointer hits, and
// the queries of the automation console (buttons by name, label text, image fill) and of the drawing.
//
// An object is shown when it is active in the hierarchy and its canvas (the nearest above it) is
// enabled. Draw order, bottom first: canvases by sort order, then each canvas's tree depth first, a
// parent before its children and earlier siblings before later ones. The topmost element at a point is
// the last one drawn there.
//
// Every pointer (each finger, the mouse) is on its own: down presses the usable button at or above the
// topmost catching element under it; sliding off that button releases it without a click, sliding onto
// another presses that one; up releases the button it holds and clicks it, a cancel releases it without
// a click. Fingers lift in any order. A button held by several fingers stays pressed until the last of
// them leaves it. A button that is hidden or disabled while held is no longer held by any finger: it
// drops its press (Button::onDeactivate) and the finger presses again only by sliding onto a button.
// The console's press and release by name work on the same pressed state, so `press X` then
// `release X` is a click, and `click X` is the whole tap: press, release, click handlers.
//
// Pointer handlers run at the frame start (pollInput), before the physics steps and the frame hooks, and
// also at game speed 0. Add the InputSystem to the scene before this system so pointer events reach the
// UI in their own frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/core/result.h"
#include "engine/core/types.h"
#include "engine/input/pointer.h"
#include "engine/ui/box2.h"
#include "engine/ui/canvas.h"

namespace engine {

class Button;
class InputSystem;
class Scene;
class SceneObject;

// The outcome of a console action; a failure's detail says what to do instead.
using UiResult = Status;

class UiSystem : public FrameSystem {
  public:
    // Takes the canvases already shown; later ones register as they are shown. `input` may be null
    // (no pointer routing, as in tests that drive the pointer directly).
    explicit UiSystem(Scene& scene, const InputSystem* input = nullptr);

    // Screen pixels; both above 0, other sizes are refused with an error line. Starts at 1280 x 720.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 pixels);

    // Shown canvases, bottom first.
    const std::vector<Canvas*>& canvases();
    // Every shown object of every shown canvas in draw order, with its screen rect. The visitor must
    // not change the tree.
    using ShownVisitor = std::function<void(SceneObject& object, const Box2& screenRect)>;
    void visitShown(const ShownVisitor& visitor);
    bool isShown(const SceneObject& object) const;
    // The object of the topmost enabled, pointer-catching element at a screen point, or nullptr.
    SceneObject* hitTest(Vec2 screenPoint);
    // The usable button a pointer press at that point would press, or nullptr.
    Button* buttonAt(Vec2 screenPoint);

    // Pointer events at screen points (pixels, origin top left, y down), the mouse unless told.
    void pointerDown(Vec2 screenPoint, PointerId pointer = kMousePointer);
    void pointerUp(Vec2 screenPoint, PointerId pointer = kMousePointer);
    void pointerCancel(PointerId pointer);
    void pointerMove(Vec2 screenPoint, PointerId pointer = kMousePointer);  // slides; and the hover state
    // The button this pointer holds now, or nullptr.
    Button* heldBy(PointerId pointer) const;

    // The topmost shown, enabled, clickable button whose object has that name, or nullptr.
    Button* findButton(std::string_view name);
    // Console actions on a button by name; an error text (also logged) when no such button is usable.
    UiResult click(std::string_view name);
    UiResult press(std::string_view name);
    UiResult release(std::string_view name);  // an error unless the button is pressed
    // Text of the label with that name (a shown one first, else any); empty with an error line if none.
    std::optional<std::string> labelText(std::string_view name);
    // Fill level of the image with that name (a shown one first, else any); empty with an error line.
    std::optional<float> imageFill(std::string_view name);
    // The screen rect (pixels, origin top left, y down) of the topmost shown object with that name, so
    // a test can put a finger on it; a failure saying why when none is shown.
    Result<Box2> shownRect(std::string_view name);

    // Frame start: the input's pointer events of this frame go to the UI.
    void pollInput() override;

  private:
    friend class Canvas;
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void canvasOrderChanged() { orderDirty_ = true; }

    void walk(SceneObject& object, const Box2& parentArea, bool isRoot, float scale,
              const ShownVisitor& visitor);
    template <class T>
    T* findNamed(std::string_view name);
    std::string explainMissingButton(std::string_view name) const;
    UiResult fail(std::string error) const;

    Scene& scene_;
    const InputSystem* input_;
    Vec2 screenSize_ = Canvas::kReferenceSize;
    bool loggedBadScreen_ = false;
    std::vector<Ref<Canvas>> registered_;  // in the order they were shown
    std::vector<Canvas*> drawOrder_;
    bool orderDirty_ = true;
    // A pointer that is down, and the button it holds (empty when it holds none).
    struct Touch {
        PointerId id;
        Ref<Button> button;
    };
    Touch* touchOf(PointerId pointer);
    // The pointer lets go of its button: released (clicked when `click`) unless another still holds it.
    void letGo(PointerId pointer, bool click);
    // The pointer lets go (as letGo) and is no longer down.
    void lift(PointerId pointer, bool click);
    // The pointer holds the button from now on, pressing it unless it is pressed already.
    void take(PointerId pointer, Button* button);
    void forgetHolders(const Button& button);  // the console pressed or released it by name
    void hover(Button* now);  // the button under the pointer now (or nullptr) is the hovered one

    std::vector<Touch> touches_;
    Ref<Button> hovered_;
};

}  // namespace engine
