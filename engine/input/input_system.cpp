/*
 * Turns queued input events into the state that game code reads for one frame. The queue functions
 * check and convert their arguments, then hand an event to push, and nothing readable changes
 * until pollInput runs. pollInput clears the one-frame flags and offers the queued events to apply
 * in arrival order; an event whose key, pad button or pointer has already changed in this frame
 * goes back on the queue for the next one. Held keys, held pointers, pad axes and tilt carry over
 * between frames, while the down, up and pointer event lists last for one.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// The key's bit in the per-key bitsets. Their operator[] does no range check, so the readers test
// isValidKey first, and apply relies on the queue functions having done so.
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

// Keeps the queue at kQueueLimit or below by dropping from the front, so the newest events
// survive. The overflow is logged once in the object's life, not once per event.
void InputSystem::push(const Event& event) {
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
    if (!RIDEOUT_CHECK(isValidKey(key), "queueKeyDown: not a key")) return;
    push({EventKind::KeyDown, key});
}

void InputSystem::queueKeyUp(Key key) {
    if (!RIDEOUT_CHECK(isValidKey(key), "queueKeyUp: not a key")) return;
    push({EventKind::KeyUp, key});
}

void InputSystem::queueKeyTap(Key key) {
    // The one-change-per-frame rule puts the up in the frame after the down.
    queueKeyDown(key);
    // If the key is already held, the down counts as a repeat and this up can take effect in the
    // very next frame.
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

// Positions here are already screen pixels. Key::Count fills the unused key field, which apply
// does not read for pointer events.
void InputSystem::pushPointer(PointerId id, PointerPhase phase, Vec2 screenPosition) {
    if (!validPosition(screenPosition)) return;
    Event event{EventKind::Pointer, Key::Count, Vec3(screenPosition, 0)};
    event.phase = phase;
    event.pointer = id;
    push(event);
}

// Scaling happens when the event is queued, so a later setWindowScale leaves waiting events as
// they are. The finite check comes after the multiplication and so also catches a product that
// overflowed.
void InputSystem::queuePointer(PointerId id, PointerPhase phase, Vec2 windowPosition) {
    pushPointer(id, phase, windowPosition * windowScale_);
}

void InputSystem::setWindowScale(Vec2 pixelsPerWindowUnit) {
    const Vec2 s = pixelsPerWindowUnit;
    if (std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0 && s.y > 0) {
        windowScale_ = s;
    } else if (!loggedBadScale_) {
        loggedBadScale_ = true;
        Log::error("input: window scale " + std::to_string(s.x) + " x " + std::to_string(s.y) +
                   " refused, the last good one stays; pass screen pixels per window unit, above 0");
    }
}

void InputSystem::queuePointerPress(Vec2 position) {
    pushPointer(kMousePointer, PointerPhase::Down, position);
}

void InputSystem::queuePointerRelease(Vec2 position) {
    pushPointer(kMousePointer, PointerPhase::Up, position);
}

void InputSystem::queuePointerMove(Vec2 position) {
    pushPointer(kMousePointer, PointerPhase::Move, position);
}

void InputSystem::queueTilt(Vec3 tilt) {
    if (std::isfinite(tilt.x) && std::isfinite(tilt.y) && std::isfinite(tilt.z)) {
        push({EventKind::Tilt, Key::Count, tilt});
    } else if (!loggedBadTilt_) {
        loggedBadTilt_ = true;
        Log::error("input: tilt reading is not finite; it is dropped (check the accelerometer backend)");
    }
}

// Works from the tilt applied by the last pollInput; readings still in the queue do not count.
// Dividing by the length makes the rest a unit vector: tilt (0.6, -0.8, 0) has length 1 and gives
// rest (0.6, -0.8), while (0.1, -0.1, -0.99) has an in-plane length of about 0.14 and falls back
// to (0, -1).
void InputSystem::zeroTilt() {
    const Vec2 inPlane(tilt_.x, tilt_.y);
    const float length = glm::length(inPlane);
    // Lying nearly flat, the screen's plane holds too little of gravity to say which way is down:
    // the upright rest stands in.
    tiltRest_ = length > 0.2f ? inPlane / length : Vec2(0, -1);
}

float InputSystem::tiltSideways() const {
    // Gravity's part across the rest direction: with the rest straight down (0, -1) this is tilt.x.
    const float side = tiltRest_.x * tilt_.y - tiltRest_.y * tilt_.x;
    // Shaking can push a reading past 1 g, hence the clamp. With rest (0.6, -0.8), the same tilt
    // gives 0.6 * -0.8 + 0.8 * 0.6 = 0, and turning upright to (0, -1) gives -0.6, a lean to the
    // left.
    return std::clamp(side, -1.0f, 1.0f);
}

void InputSystem::pollInput() {
    down_.reset();
    up_.reset();
    padDown_.reset();
    pointerPressed_ = pointerReleased_ = pointerMoved_ = false;
    pointerEvents_.clear();

    // These live for one call and record what has changed in this frame. Pointers need a list
    // because their ids can be any 64-bit number.
    std::bitset<kKeyCount> keysChanged;
    std::bitset<kPadButtonCount> padChanged;
    std::vector<PointerId> pointersChanged;
    std::deque<Event> deferred;
    // Down, up, down of one key queued together take three frames: the first down applies and
    // marks the key, so both later events are deferred, in order, and the next frame applies just
    // the up.
    for (const Event& event : queue_) {
        if (!apply(event, keysChanged, padChanged, pointersChanged)) deferred.push_back(event);
    }
    queue_.swap(deferred);
}

// Returns true when the event is finished with, whether applied or dropped, and false to keep it
// for the next frame. Only a down, up or cancel marks the pointer as changed, so several moves can
// apply in one frame and each one adds its own PointerEvent.
bool InputSystem::applyPointer(const Event& event, std::vector<PointerId>& pointersChanged) {
    const PointerId id = event.pointer;
    if (std::find(pointersChanged.begin(), pointersChanged.end(), id) != pointersChanged.end()) return false;
    const Vec2 position(event.value.x, event.value.y);
    auto held = std::find_if(heldPointers_.begin(), heldPointers_.end(),
                             [id](const PointerEvent& p) { return p.id == id; });
    const bool isHeld = held != heldPointers_.end();
    PointerPhase phase = event.phase;
    // Keeps one entry per id in heldPointers_. At an unchanged position this move is dropped
    // below.
    if (phase == PointerPhase::Down && isHeld) phase = PointerPhase::Move;  // a second down while held
    if ((phase == PointerPhase::Up || phase == PointerPhase::Cancel) && !isHeld) return true;  // stray
    if (phase == PointerPhase::Down && heldPointers_.size() >= kPointerLimit) {
        if (!loggedPointerLimit_) {
            loggedPointerLimit_ = true;
            Log::error("input: more than " + std::to_string(kPointerLimit) +
                       " pointers down at once; the extra ones are ignored until others lift");
        }
        return true;
    }
    // Must be read before pointerPosition_ is overwritten. A held pointer is compared with its own
    // last position, so another finger's events do not make it look moved; one that is not held is
    // compared with the last position of any pointer.
    const bool moved = position != (isHeld ? held->position : pointerPosition_);
    if (phase == PointerPhase::Move && !moved) return true;
    if (moved) pointerMoved_ = true;
    pointerPosition_ = position;
    pointerEvents_.push_back({id, phase, position});
    switch (phase) {
        case PointerPhase::Down:
            heldPointers_.push_back({id, phase, position});
            pointerPressed_ = true;
            pointersChanged.push_back(id);
            break;
        case PointerPhase::Move:
            // Only the position is updated; the phase stored in heldPointers_ stays Down.
            if (isHeld) held->position = position;
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            // The iterator is valid here because an up or cancel for a pointer not held has
            // already returned. Erasing keeps the others in the order they went down.
            heldPointers_.erase(held);
            pointerReleased_ = true;
            pointersChanged.push_back(id);
            break;
    }
    return true;
}

bool InputSystem::apply(const Event& event, std::bitset<kKeyCount>& keysChanged,
                        std::bitset<kPadButtonCount>& padChanged, std::vector<PointerId>& pointersChanged) {
    switch (event.kind) {
        case EventKind::KeyDown:
        case EventKind::KeyUp: {
            const std::size_t k = index(event.key);
            if (keysChanged[k]) return false;
            const bool goingDown = event.kind == EventKind::KeyDown;
            // Returns before the key is marked as changed, so a repeat does not delay a real
            // change that follows it in the same frame.
            if (held_[k] == goingDown) return true;  // a repeat, or an up for a key not held
            held_[k] = goingDown;
            (goingDown ? down_ : up_)[k] = true;
            keysChanged[k] = true;
            return true;
        }
        case EventKind::Pointer:
            return applyPointer(event, pointersChanged);
        case EventKind::Tilt:
            // Tilt and pad axes are never deferred: the last value in the queue wins, even over a
            // button event queued earlier that has to wait.
            tilt_ = event.value;
            return true;
        case EventKind::PadDown:
        case EventKind::PadUp: {
            if (padChanged[event.pad]) return false;
            const bool goingDown = event.kind == EventKind::PadDown;
            if (padHeld_[event.pad] == goingDown) return true;
            padHeld_[event.pad] = goingDown;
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
    if (!RIDEOUT_CHECK(isValidPadButton(button), "queuePadButton: not a button")) return;
    Event event{down ? EventKind::PadDown : EventKind::PadUp};
    event.pad = static_cast<unsigned char>(button);
    push(event);
}

void InputSystem::queuePadAxis(PadAxis axis, float value) {
    if (!RIDEOUT_CHECK(isValidPadAxis(axis), "queuePadAxis: not an axis")) return;
    // Tested before the clamp because NaN compares false with both limits and would pass through
    // it.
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
    event.value.x = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    push(event);
}

bool InputSystem::padDown(PadButton button) const {
    return isValidPadButton(button) && padDown_[static_cast<std::size_t>(button)];
}

bool InputSystem::padHeld(PadButton button) const {
    return isValidPadButton(button) && padHeld_[static_cast<std::size_t>(button)];
}

float InputSystem::padAxis(PadAxis axis) const {
    return isValidPadAxis(axis) ? padAxes_[static_cast<std::size_t>(axis)] : 0.0f;
}

// The check comes first in the && so that an invalid key reads as false and never reaches the
// bitset.
bool InputSystem::keyDown(Key key) const {
    return RIDEOUT_CHECK(isValidKey(key), "keyDown: not a key") && down_[index(key)];
}

bool InputSystem::keyHeld(Key key) const {
    return RIDEOUT_CHECK(isValidKey(key), "keyHeld: not a key") && held_[index(key)];
}

bool InputSystem::keyUp(Key key) const {
    return RIDEOUT_CHECK(isValidKey(key), "keyUp: not a key") && up_[index(key)];
}

}  // namespace engine
