/*
 * Pairs each pointer press with one release and runs the handlers added for press, release and
 * click. A press starts only on a usable button, and release() acts only on a press in progress,
 * so repeated calls do nothing. Turning the button off or deactivating it ends a press through
 * release(false), which runs release handlers but no click handlers.
 */
#include "engine/ui/button.h"

#include "engine/core/check.h"
#include "engine/core/scene_object.h"

namespace engine {

void Button::setClickable(bool clickable) {
    clickable_ = clickable;
    if (clickable) return;
    hovered_ = false;
    release(false);
}

bool Button::usable() const {
    return clickable_ && enabled() && object().activeInTree();
}

void Button::addPressHandler(Handler handler) {
    if (!RIDEOUT_CHECK(handler, "empty press handler; pass a callable")) return;
    pressHandlers_.push_back(std::move(handler));
}

void Button::addReleaseHandler(Handler handler) {
    if (!RIDEOUT_CHECK(handler, "empty release handler; pass a callable")) return;
    releaseHandlers_.push_back(std::move(handler));
}

void Button::addClickHandler(Handler handler) {
    if (!RIDEOUT_CHECK(handler, "empty click handler; pass a callable")) return;
    clickHandlers_.push_back(std::move(handler));
}

void Button::clearHandlers() {
    pressHandlers_.clear();
    releaseHandlers_.clear();
    clickHandlers_.clear();
}

bool Button::press() {
    if (pressed_ || !usable()) return false;
    pressed_ = true;
    run(pressHandlers_, Ref<Button>(this));
    return true;
}

void Button::release(bool click) {
    if (!pressed_) return;
    // Cleared before the handlers run: one that hides the button re-enters here through
    // onDeactivate() and must find no press left to release.
    pressed_ = false;
    // A handler may destroy the button, so self is tested before any member is touched again.
    const Ref<Button> self(this);
    run(releaseHandlers_, self);
    // A release handler that hid the button or turned it off takes the click away, as it would on screen.
    if (click && self && usable()) run(clickHandlers_, self);
}

void Button::onDeactivate() {
    hovered_ = false;
    release(false);
}

void Button::run(std::vector<Handler> handlers, const Ref<Button>& self) {
    for (const Handler& handler : handlers) {
        if (!self) return;
        handler();
    }
}

}  // namespace engine
