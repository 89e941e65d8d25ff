/*
 * Forwards static input queries to the most recently attached InputSystem still in the list. The
 * list holds plain pointers it does not own, so a system has to be detached before it is
 * destroyed. Queries go through read(), which may log, and return a neutral value when there is no
 * system.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// Living systems, oldest first; the last is current.
std::vector<InputSystem*>& living() {
    static std::vector<InputSystem*> systems;
    return systems;
}

const InputSystem* read() {
    InputSystem* system = Input::current();
    // One flag serves all queries for the whole process, so a later gap without a system stays
    // silent.
    static bool logged = false;
    if (!system && !logged) {
        logged = true;
        Log::error(
            "input: read before any InputSystem exists; add one to the scene (nothing reads as pressed)");
    }
    return system;
}

}  // namespace

InputSystem* Input::current() {
    return living().empty() ? nullptr : living().back();
}

void Input::attach(InputSystem& system) {
    living().push_back(&system);
}

void Input::detach(InputSystem& system) {
    // Erases by value, so systems may leave in any order: with A, B, C attached, removing B keeps
    // C current, and removing C then makes A current.
    std::erase(living(), &system);
}

bool Input::keyDown(Key key) {
    const InputSystem* s = read();
    return s && s->keyDown(key);
}

bool Input::keyHeld(Key key) {
    const InputSystem* s = read();
    return s && s->keyHeld(key);
}

bool Input::keyUp(Key key) {
    const InputSystem* s = read();
    return s && s->keyUp(key);
}

bool Input::padDown(PadButton button) {
    const InputSystem* s = read();
    return s && s->padDown(button);
}

bool Input::padHeld(PadButton button) {
    const InputSystem* s = read();
    return s && s->padHeld(button);
}

float Input::padAxis(PadAxis axis) {
    const InputSystem* s = read();
    return s ? s->padAxis(axis) : 0.0f;
}

bool Input::backDown() {
    return keyDown(kBackKey);
}

bool Input::pointerPressed() {
    const InputSystem* s = read();
    return s && s->pointerPressed();
}

bool Input::pointerReleased() {
    const InputSystem* s = read();
    return s && s->pointerReleased();
}

bool Input::pointerHeld() {
    const InputSystem* s = read();
    return s && s->pointerHeld();
}

Vec2 Input::pointerPosition() {
    const InputSystem* s = read();
    return s ? s->pointerPosition() : Vec2(0);
}

Vec3 Input::tilt() {
    const InputSystem* s = read();
    // Gravity straight into the screen, as for a device lying on its back, which has no sideways
    // part.
    return s ? s->tilt() : Vec3(0, 0, -1);
}

float Input::tiltSideways() {
    const InputSystem* s = read();
    return s ? s->tiltSideways() : 0.0f;
}

void Input::zeroTilt() {
    // Uses current() because read() returns a const pointer and this call changes the system; it
    // also logs nothing.
    if (InputSystem* s = current()) s->zeroTilt();
}

}  // namespace engine
