#include "engine/ui/button.h"

#include <cassert>

#include "engine/core/scene_object.h"

namespace engine {

void Button::setClickable(bool clickable) {
    clickable_ = clickable;
    if (!clickable) pressed_ = hovered_ = false;
}

bool Button::usable() const {
    return clickable_ && enabled() && object().activeInTree();
}

void Button::addPressHandler(Handler handler) {
    assert(handler && "empty press handler");
    if (handler) pressHandlers_.push_back(std::move(handler));
}

void Button::addReleaseHandler(Handler handler) {
    assert(handler && "empty release handler");
    if (handler) releaseHandlers_.push_back(std::move(handler));
}

void Button::addClickHandler(Handler handler) {
    assert(handler && "empty click handler");
    if (handler) clickHandlers_.push_back(std::move(handler));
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
    pressed_ = false;
    const Ref<Button> self(this);
    run(releaseHandlers_, self);
    // A release handler that hid the button or turned it off takes the click away, as it would on screen.
    if (click && self && usable()) run(clickHandlers_, self);
}

void Button::onDeactivate() {
    pressed_ = hovered_ = false;
}

void Button::run(std::vector<Handler> handlers, const Ref<Button>& self) {
    for (const Handler& handler : handlers) {
        if (!self) return;
        handler();
    }
}

}  // namespace engine
