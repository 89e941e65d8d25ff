/*
 * Turns events queued at any moment into a state that stays fixed for a whole frame. The queue
 * functions check their arguments and append through push(); pollInput() clears what lasted one
 * frame, then offers each waiting event to apply(), which either works it into the state or hands
 * it back for the next frame. What is held, the pad axes, the pointer position and the tilt carry
 * over between frames. Input keeps the object's address from constructor to destructor.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

std::size_t index(Key key) {
    return static_cast<std::size_t>(key);
}

}  // namespace

InputSystem::InputSystem() {
    Input::attach(*this);
}

InputSystem::~InputSystem() {
    Input::detach(*this);
}

void InputSystem::push(const Event& event) {
    // Making room before the append keeps the queue at no more than 1024 events. The newest
    // survive, and the error is logged once per system.
    if (queue_.size() >= kQueueLimit) {
        queue_.pop_front();
        if (!loggedOverflow_) {
            loggedOverflow_ = true;
            Log::error("input: more than " + std::to_string(kQueueLimit) +
                       " events queued, dropping the oldest; run frames (pollInput) to take them");
        }
    }
    queue_.push_back(event);
}

void InputSystem::queueKeyDown(Key key) {
    assert(isValidKey(key) && "queueKeyDown: not a key");
    // The assert vanishes in builds with NDEBUG, so the test is repeated: apply() uses the key as
    // a bitset index without checking it.
    if (isValidKey(key)) push({EventKind::KeyDown, key});
}

void InputSystem::queueKeyUp(Key key) {
    assert(isValidKey(key) && "queueKeyUp: not a key");
    if (isValidKey(key)) push({EventKind::KeyUp, key});
}

void InputSystem::queueKeyTap(Key key) {
    // The one-change-per-frame rule puts the up in the frame after the down.
    queueKeyDown(key);
    queueKeyUp(key);
}

bool InputSystem::validPosition(Vec2 position) {
    if (std::isfinite(position.x) && std::isfinite(position.y)) return true;
    if (!loggedBadPosition_) {
        loggedBadPosition_ = true;
        Log::error(
            "input: pointer position is not a finite number; the event is dropped (check the backend)");
    }
    return false;
}

void InputSystem::queuePointerPress(Vec2 position) {
    if (validPosition(position)) push({EventKind::PointerPress, Key::Count, Vec3(position, 0)});
}

void InputSystem::queuePointerRelease(Vec2 position) {
    if (validPosition(position)) push({EventKind::PointerRelease, Key::Count, Vec3(position, 0)});
}

void InputSystem::queuePointerMove(Vec2 position) {
    if (validPosition(position)) push({EventKind::PointerMove, Key::Count, Vec3(position, 0)});
}

void InputSystem::queueTilt(Vec3 tilt) {
    if (std::isfinite(tilt.x) && std::isfinite(tilt.y) && std::isfinite(tilt.z)) {
        push({EventKind::Tilt, Key::Count, tilt});
    } else if (!loggedBadTilt_) {
        loggedBadTilt_ = true;
        Log::error("input: tilt reading is not finite; it is dropped (check the accelerometer backend)");
    }
}

void InputSystem::pollInput() {
    // These flags describe a single frame, so they are cleared before any event is applied; held_,
    // padHeld_ and padAxes_ are kept.
    down_.reset();
    up_.reset();
    padDown_.reset();
    pointerPressed_ = pointerReleased_ = pointerMoved_ = false;

    // Fresh for every call: they record which key or button, or the pointer, has used up its one
    // change in this frame.
    std::bitset<kKeyCount> keysChanged;
    std::bitset<kPadButtonCount> padChanged;
    bool pointerChanged = false;
    std::deque<Event> deferred;
    for (const Event& event : queue_) {
        // Deferred events keep their order. With down, up, down queued for one key, this call
        // applies the first and defers two, the next applies the up, and the third applies the
        // last down.
        if (!apply(event, keysChanged, padChanged, pointerChanged)) deferred.push_back(event);
    }
    queue_.swap(deferred);
}

bool InputSystem::apply(const Event& event, std::bitset<kKeyCount>& keysChanged,
                        std::bitset<kPadButtonCount>& padChanged, bool& pointerChanged) {
    const Vec2 position(event.value.x, event.value.y);
    switch (event.kind) {
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            const std::size_t k = index(event.key);
            // This must come before the repeat test below. With down, up, down queued, the last
            // down would otherwise look like a repeat of the first and be dropped, leaving the key
            // up after the next frame.
            if (keysChanged[k]) return false;
            const bool goingDown = event.kind == EventKind::KeyDown;
            // Returning without setting keysChanged leaves the frame's change unused, so a real up
            // queued behind a repeat still applies now.
            if (held_[k] == goingDown) return true;  // a repeat, or an up for a key not held
            held_[k] = goingDown;
            (goingDown ? down_ : up_)[k] = true;
            keysChanged[k] = true;
            return true;
        }
        case EventKind::PointerPress:
        case EventKind::PointerRelease: {
            if (pointerChanged) return false;
            const bool goingDown = event.kind == EventKind::PointerPress;
            if (position != pointerPosition_) pointerMoved_ = true;
            pointerPosition_ = position;
            if (pointerHeld_ == goingDown) return true;  // a second press while held, or a stray release
            pointerHeld_ = goingDown;
            (goingDown ? pointerPressed_ : pointerReleased_) = true;
            pointerChanged = true;
            return true;
        }
        case EventKind::PointerMove:
            // Holding moves back keeps pointerPosition() at the point of the press or release for
            // the whole frame.
            if (pointerChanged) return false;
            if (position != pointerPosition_) pointerMoved_ = true;
            pointerPosition_ = position;
            return true;
        case EventKind::Tilt:
            // Readings are never deferred, so the last one in the queue wins.
            tilt_ = event.value;
            return true;
        case EventKind::PadDown:
        case EventKind::PadUp: {
            if (padChanged[event.pad]) return false;
            const bool goingDown = event.kind == EventKind::PadDown;
            if (padHeld_[event.pad] == goingDown) return true;
            padHeld_[event.pad] = goingDown;
            // Releases set no flag of their own; they show as padHeld_ going false.
            if (goingDown) padDown_[event.pad] = true;
            padChanged[event.pad] = true;
            return true;
        }
        case EventKind::PadMove:
            padAxes_[event.pad] = event.value.x;
            return true;
    }
    return true;
}

void InputSystem::queuePadButton(PadButton button, bool down) {
    assert(isValidPadButton(button) && "queuePadButton: not a button");
    if (!isValidPadButton(button)) return;
    Event event{down ? EventKind::PadDown : EventKind::PadUp};
    event.pad = static_cast<unsigned char>(button);
    push(event);
}

void InputSystem::queuePadAxis(PadAxis axis, float value) {
    assert(isValidPadAxis(axis) && "queuePadAxis: not an axis");
    if (!isValidPadAxis(axis)) return;
    // Tested before the clamp, because std::clamp lets NaN through.
    if (!std::isfinite(value)) {
        if (!loggedBadAxis_) {
            loggedBadAxis_ = true;
            Log::error(
                "input: a pad axis value is not a finite number; the event is dropped (check the backend)");
        }
        return;
    }
    const bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    Event event{EventKind::PadMove};
    event.pad = static_cast<unsigned char>(axis);
    // A stick at -1.3 becomes -1, a trigger at -0.5 becomes 0.
    event.value.x = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    push(event);
}

bool InputSystem::padDown(PadButton button) const {
    // No assert here, unlike the key queries: PadButton::Count simply reads as not down.
    return isValidPadButton(button) && padDown_[static_cast<std::size_t>(button)];
}

bool InputSystem::padHeld(PadButton button) const {
    return isValidPadButton(button) && padHeld_[static_cast<std::size_t>(button)];
}

float InputSystem::padAxis(PadAxis axis) const {
    return isValidPadAxis(axis) ? padAxes_[static_cast<std::size_t>(axis)] : 0.0f;
}

bool InputSystem::keyDown(Key key) const {
    assert(isValidKey(key) && "keyDown: not a key");
    return isValidKey(key) && down_[index(key)];
}

bool InputSystem::keyHeld(Key key) const {
    assert(isValidKey(key) && "keyHeld: not a key");
    return isValidKey(key) && held_[index(key)];
}

bool InputSystem::keyUp(Key key) const {
    assert(isValidKey(key) && "keyUp: not a key");
    return isValidKey(key) && up_[index(key)];
}

}  // namespace engine
