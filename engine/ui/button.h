#pragma once
// A control that runs the scene's handlers when pressed, released and clicked. Buttons are named after
// the operation they are bound to, so the automation console finds them by object name (UiSystem).
// The UiSystem drives them from the pointer and the console; the pressed and hovered flags are for
// drawing.
#include <functional>
#include <vector>

#include "engine/ui/ui_element.h"

namespace engine {

class Button : public UiElement {
  public:
    using Handler = std::function<void()>;

    Button() : UiElement(true) {}

    // A non-clickable button is still drawn and still stops the pointer, but runs no handlers.
    // Turning it off while pressed releases it (release handlers, no click).
    bool clickable() const { return clickable_; }
    void setClickable(bool clickable);
    // Enabled, clickable and on an active object: presses do something.
    bool usable() const;

    // Handlers run in the order added. A handler may add handlers (they run from the next event on) or
    // destroy the button at once (the rest of that event's handlers are skipped).
    void addPressHandler(Handler handler);
    void addReleaseHandler(Handler handler);
    void addClickHandler(Handler handler);
    void clearHandlers();

    // Pointer down: pressed, press handlers. Nothing when not usable or already pressed; true if pressed.
    bool press();
    // Pointer up: not pressed, release handlers, then click handlers when `click` (the pointer came up
    // over the button) and the button is still usable. Nothing when not pressed.
    void release(bool click);

    // Between press and release; drawn darker.
    bool pressed() const { return pressed_; }
    // The pointer is over it (set by the UiSystem); drawn lighter.
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered) { hovered_ = hovered; }

    // Hiding it or a parent, or disabling it, releases a press (release handlers, no click): a thumb
    // held on a control that goes away must not leave what it holds held. The hover is dropped too.
    void onDeactivate() override;

  private:
    // Runs a copy of the list: handlers may add handlers or destroy the button.
    static void run(std::vector<Handler> handlers, const Ref<Button>& self);

    bool clickable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
    std::vector<Handler> pressHandlers_, releaseHandlers_, clickHandlers_;
};

}  // namespace engine
