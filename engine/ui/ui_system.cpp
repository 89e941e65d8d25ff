/*
 * Walks the shown canvases and turns pointer events and console requests into button presses and
 * releases. Hit tests and searches by name go through visitShown, which goes bottom first, so the
 * last match they keep is the topmost. Pointer events update the hovered button and then move
 * holds through letGo and take. The list of touches has one entry for each pointer that is down,
 * even when it holds no button. Console actions reach the button directly and clear the holds of
 * fingers where these would clash.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

// One enabled, catching element is enough, whatever the object's other elements say.
bool catchesPointer(const SceneObject& object) {
    for (const auto& component : object.components()) {
        const auto* element = dynamic_cast<const UiElement*>(component.get());
        if (element && element->enabled() && element->catchesPointer()) return true;
    }
    return false;
}

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

}  // namespace

UiSystem::UiSystem(Scene& scene, const InputSystem* input) : scene_(scene), input_(input) {
    for (Canvas* canvas : scene.findAll<Canvas>()) {
        if (canvas->enabled()) addCanvas(*canvas);
    }
}

void UiSystem::setScreenSize(Vec2 pixels) {
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0 && pixels.y > 0) {
        screenSize_ = pixels;
        return;
    }
    // Logged once per system, so a backend that keeps reporting a bad size does not flood the log.
    if (!loggedBadScreen_) {
        loggedBadScreen_ = true;
        Log::error("ui: screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                   " refused, the UI keeps the last good size; the backend must report a size above 0");
    }
}

void UiSystem::addCanvas(Canvas& canvas) {
    const Ref<Canvas> ref(canvas);
    // A canvas registered twice would be walked, and so drawn, twice.
    if (std::find(registered_.begin(), registered_.end(), ref) != registered_.end()) return;
    registered_.push_back(ref);
    orderDirty_ = true;
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase(registered_, Ref<Canvas>(canvas));
    orderDirty_ = true;
}

const std::vector<Canvas*>& UiSystem::canvases() {
    // A canvas destroyed without reaching this system (one made for another scene's system) drops out here.
    const std::size_t before = registered_.size();
    // Dead handles go before the order is used, because the draw order holds raw pointers that
    // would otherwise dangle.
    std::erase_if(registered_, [](const Ref<Canvas>& ref) { return !ref; });
    if (registered_.size() != before) orderDirty_ = true;
    if (orderDirty_) {
        orderDirty_ = false;
        drawOrder_.clear();
        for (const Ref<Canvas>& ref : registered_) drawOrder_.push_back(ref.get());
        // The sort is stable, so canvases of equal order stay as registered: A, B, C with orders
        // 1, 0, 1 come out as B, A, C.
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    }
    return drawOrder_;
}

void UiSystem::visitShown(const ShownVisitor& visitor) {
    for (Canvas* canvas : canvases()) {
        if (!canvas->enabled() || !canvas->object().activeInTree()) continue;
        const Box2 area{Vec2(0), canvas->areaFor(screenSize_)};
        walk(canvas->object(), area, true, canvas->scaleFor(screenSize_), visitor);
    }
}

// Areas go down the tree in reference pixels, and only the rect given to the visitor is converted
// to screen pixels. The canvas's own object takes the whole canvas area, even if it has a UiRect.
void UiSystem::walk(SceneObject& object, const Box2& parentArea, bool isRoot, float scale,
                    const ShownVisitor& visitor) {
    if (!object.activeInTree()) return;
    if (!isRoot && object.get<Canvas>()) return;  // a nested canvas is a root of its own
    Box2 area = parentArea;
    if (!isRoot) {
        if (const UiRect* rect = object.get<UiRect>()) area = rect->layoutIn(parentArea);
    }
    visitor(object, referenceToScreen(area, scale, screenSize_.y));
    for (Transform* child : object.transform().children()) walk(child->object(), area, false, scale, visitor);
}

bool UiSystem::isShown(const SceneObject& object) const {
    const Canvas* canvas = canvasOf(object);
    return object.activeInTree() && canvas && canvas->enabled();
}

SceneObject* UiSystem::hitTest(Vec2 screenPoint) {
    SceneObject* topmost = nullptr;
    visitShown([&](SceneObject& object, const Box2& rect) {
        if (rect.contains(screenPoint) && catchesPointer(object)) topmost = &object;
    });
    return topmost;
}

// A button that is not usable ends the search with nullptr, so the press does not fall to a button
// further up. The canvas test comes after the button test, so a button on the canvas's own object
// still counts.
Button* UiSystem::buttonAt(Vec2 screenPoint) {
    SceneObject* hit = hitTest(screenPoint);
    // The nearest button at or above the hit within its canvas takes the pointer, if it can.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (Button* button = t->object().get<Button>()) return button->usable() ? button : nullptr;
        if (t->object().get<Canvas>()) break;
    }
    return nullptr;
}

// Null means either that the pointer is not down or that it is down without a button.
Button* UiSystem::heldBy(PointerId pointer) const {
    for (const Touch& touch : touches_) {
        if (touch.id == pointer) return touch.button.get();
    }
    return nullptr;
}

UiSystem::Touch* UiSystem::touchOf(PointerId pointer) {
    for (Touch& touch : touches_) {
        if (touch.id == pointer) return &touch;
    }
    return nullptr;
}

void UiSystem::letGo(PointerId pointer, bool click) {
    Touch* touch = touchOf(pointer);
    if (!touch) return;
    const Ref<Button> button = touch->button;
    // Emptied before the loop below, which would otherwise find this very touch and take it for
    // another holder.
    touch->button.reset();
    if (!button || !button->pressed()) return;  // gone, or it dropped its press when hidden or disabled
    // When two fingers hold one button, the first to leave only empties its own touch. The second
    // one releases the button, and its click flag alone decides whether that is a click.
    for (const Touch& other : touches_) {
        if (other.button == button) return;  // another finger still holds it
    }
    button->release(click);  // handlers may change the tree and the touches: nothing is used after
}

void UiSystem::take(PointerId pointer, Button* button) {
    // A button another finger (or the console) holds is joined; a free one is pressed.
    if (!button || !(button->pressed() || button->press())) return;
    const Ref<Button> ref(button);
    // The touch is looked up and the handle tested only after press(), so a change to the touches
    // or the end of the button during that call is noticed.
    if (Touch* touch = touchOf(pointer); touch && ref) touch->button = ref;
}

// The touches stay in the list without a button: their pointers still count as down, but lifting
// one then releases nothing.
void UiSystem::forgetHolders(const Button& button) {
    for (Touch& touch : touches_) {
        if (touch.button.get() == &button) touch.button.reset();
    }
}

void UiSystem::pointerDown(Vec2 screenPoint, PointerId pointer) {
    Button* over = buttonAt(screenPoint);
    hover(over);
    if (touchOf(pointer)) {
        letGo(pointer, false);         // a lost up of this pointer
        over = buttonAt(screenPoint);  // its release handlers may have changed the tree
    } else {
        // Added even when no button is under the pointer, so that sliding onto one later can press
        // it.
        touches_.push_back({pointer, {}});
    }
    take(pointer, over);
}

void UiSystem::pointerUp(Vec2 screenPoint, PointerId pointer) {
    Button* over = buttonAt(screenPoint);
    hover(over);
    const Touch* touch = touchOf(pointer);
    if (!touch) return;
    // The test for a null button matters: a pointer that holds nothing and lifts over nothing
    // would otherwise compare equal and ask for a click.
    lift(pointer, over && over == touch->button.get());
}

void UiSystem::pointerCancel(PointerId pointer) {
    lift(pointer, false);
}

void UiSystem::lift(PointerId pointer, bool click) {
    letGo(pointer, click);
    // Searched again by id, since handlers run by letGo may have changed the list.
    std::erase_if(touches_, [pointer](const Touch& t) { return t.id == pointer; });
}

void UiSystem::pointerMove(Vec2 screenPoint, PointerId pointer) {
    Button* now = buttonAt(screenPoint);
    hover(now);
    const Touch* touch = touchOf(pointer);
    if (!touch) return;  // a mouse that only hovers
    // Covers staying on the held button as well as moving over empty space while holding none.
    if (now == touch->button.get()) return;
    letGo(pointer, false);  // slid off
    take(pointer, now);     // slid onto
}

// All pointers share one hovered button, so the latest down, move or up decides it. The old button
// is told before the new one, and nothing is sent when the button stays the same.
void UiSystem::hover(Button* now) {
    Button* before = hovered_.get();
    if (now == before) return;
    if (before) before->setHovered(false);
    if (now) now->setHovered(true);
    hovered_ = Ref<Button>(now);
}

// Events are replayed one by one rather than reduced to a final state, so a down and an up
// arriving in one frame still make a click.
void UiSystem::pollInput() {
    if (!input_) return;
    // Each pointer's changes in the order they came: two fingers pressing in one frame both press.
    for (const PointerEvent& event : input_->pointerEvents()) {
        switch (event.phase) {
            case PointerPhase::Down:
                pointerDown(event.position, event.id);
                break;
            case PointerPhase::Move:
                pointerMove(event.position, event.id);
                break;
            case PointerPhase::Up:
                pointerUp(event.position, event.id);
                break;
            case PointerPhase::Cancel:
                pointerCancel(event.id);
                break;
        }
    }
}

Button* UiSystem::findButton(std::string_view name) {
    Button* topmost = nullptr;
    visitShown([&](SceneObject& object, const Box2&) {
        if (object.name() != name) return;
        Button* button = object.get<Button>();
        // Usability is tested during the walk, so an unusable button on top does not hide a usable
        // one of the same name below it.
        if (button && button->usable()) topmost = button;
    });
    return topmost;
}

// Goes through the reasons findButton can fail, in order, and returns the first that applies; the
// last text is what remains when the others are ruled out. With several buttons of that name, it
// judges only the first one found.
std::string UiSystem::explainMissingButton(std::string_view name) const {
    std::string text = "ui: no shown, enabled button named " + quoted(name);
    const Button* button = nullptr;
    for (const Button* candidate : scene_.findAll<Button>(true)) {
        if (candidate->object().name() == name) {
            button = candidate;
            break;
        }
    }
    if (!button) return text + "; no button has that name, check it against the scene";
    const SceneObject& object = button->object();
    if (!object.activeInTree()) {
        // Climbs to the nearest object that is itself switched off. For an active button in an
        // active panel under an inactive menu, the error names the menu, which is the one to show.
        const Transform* t = &object.transform();
        while (t->object().activeOwn() && t->parent()) t = t->parent();
        return text + "; it is hidden (object " + quoted(t->object().name()) + " is inactive), show it first";
    }
    const Canvas* canvas = canvasOf(object);
    if (!canvas) return text + "; it is not under a canvas";
    if (!canvas->enabled()) {
        return text + "; its canvas " + quoted(canvas->object().name()) + " is disabled, enable it first";
    }
    if (!button->enabled()) return text + "; its Button component is disabled, enable it first";
    if (!button->clickable()) return text + "; it is not clickable at the moment";
    return text + "; its canvas is not registered with the UiSystem (add the system to the scene)";
}

UiResult UiSystem::fail(std::string error) const {
    // Logged first, because the next line moves the text away.
    Log::error(error);
    return Status::failure(std::move(error));
}

UiResult UiSystem::click(std::string_view name) {
    Button* button = findButton(name);
    if (!button) return fail(explainMissingButton(name));
    const Ref<Button> ref(button);
    // A finger already on the button loses its hold, so lifting it afterwards does not release or
    // click the button again.
    forgetHolders(*button);
    button->press();
    // The handle is tested before the raw pointer is used, in case pressing destroyed the button.
    // The release is then skipped and the call still reports success.
    if (ref && button->pressed()) button->release(true);
    return {};
}

// No pointer holds a button pressed this way, so it stays down until it is released by name, drops
// its press, or a finger that joined it leaves.
UiResult UiSystem::press(std::string_view name) {
    Button* button = findButton(name);
    if (!button) return fail(explainMissingButton(name));
    button->press();
    return {};
}

UiResult UiSystem::release(std::string_view name) {
    Button* button = findButton(name);
    if (!button) return fail(explainMissingButton(name));
    // Without this check, a release with no press before it would go through as a click.
    if (!button->pressed())
        return fail("ui: button " + quoted(name) + " is not pressed; press it before releasing");
    forgetHolders(*button);
    button->release(true);
    return {};
}

// Among shown objects the topmost match wins. Failing that, the first match in the whole scene is
// taken, hidden ones included, so a value can be read before its screen is shown.
template <class T>
T* UiSystem::findNamed(std::string_view name) {
    T* topmost = nullptr;
    visitShown([&](SceneObject& object, const Box2&) {
        if (object.name() != name) return;
        if (T* found = object.get<T>()) topmost = found;
    });
    if (topmost) return topmost;
    for (T* any : scene_.findAll<T>(true)) {
        if (any->object().name() == name) return any;
    }
    return nullptr;
}

// Failures here are returned without being logged, unlike those of the console actions. When
// nothing shown matches, the first object of that name in the scene decides which reason is given.
Result<Box2> UiSystem::shownRect(std::string_view name) {
    std::optional<Box2> topmost;
    visitShown([&](SceneObject& object, const Box2& rect) {
        if (object.name() == name) topmost = rect;
    });
    if (topmost) return *topmost;
    const SceneObject* any = scene_.find(name, true);
    if (!any)
        return Status::failure("ui: no object named " + quoted(name) + "; check the name against the scene");
    if (!canvasOf(*any)) return Status::failure("ui: " + quoted(name) + " is not under a canvas");
    return Status::failure("ui: " + quoted(name) + " is not shown; show it first");
}

// A label with no text gives an empty string; nullopt means only that no such label exists.
std::optional<std::string> UiSystem::labelText(std::string_view name) {
    if (const TextLabel* label = findNamed<TextLabel>(name)) return label->text();
    Log::error("ui: no text label named " + quoted(name) + "; check the name against the scene");
    return std::nullopt;
}

// A level of 0 is a real answer, so callers must test for nullopt and not for zero.
std::optional<float> UiSystem::imageFill(std::string_view name) {
    if (const Image* image = findNamed<Image>(name)) return image->fillLevel();
    Log::error("ui: no image named " + quoted(name) + "; check the name against the scene");
    return std::nullopt;
}

}  // namespace engine
