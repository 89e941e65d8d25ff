/*
 * Turns what the browser reports into entries in the InputSystem's queue. The constructor
 * registers one static callback per kind of event and passes the object itself as user data; each
 * callback casts that pointer back, reduces the browser's struct to plain numbers and calls the
 * matching public method, which does the queueing. Key codes go through a lookup table first and
 * then through name patterns. What a callback returns decides whether the browser still performs
 * its own default action for the event.
 */
#include "engine/input/web_input.h"

#include <emscripten/html5.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/input/device_tilt.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// clang-format off
constexpr std::pair<std::string_view, Key> kNamedCodes[] = {
    {"Escape", Key::Escape}, {"Space", Key::Space}, {"Enter", Key::Return}, {"NumpadEnter", Key::Return},
    {"Backspace", Key::Backspace}, {"Tab", Key::Tab}, {"Delete", Key::Delete}, {"Insert", Key::Insert},
    {"Home", Key::Home}, {"End", Key::End}, {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
    {"ShiftLeft", Key::LeftShift}, {"ShiftRight", Key::RightShift},
    {"ControlLeft", Key::LeftControl}, {"ControlRight", Key::RightControl},
    {"AltLeft", Key::LeftAlt}, {"AltRight", Key::RightAlt},
    {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
    {"Minus", Key::Minus}, {"NumpadSubtract", Key::Minus}, {"Equal", Key::Equals}, {"Comma", Key::Comma},
    {"Period", Key::Period}, {"Slash", Key::Slash}, {"Backslash", Key::Backslash},
    {"Semicolon", Key::Semicolon}, {"Quote", Key::Quote}, {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket}, {"Backquote", Key::Backquote},
    {"BrowserBack", Key::Escape}, {"GoBack", Key::Escape},
    {"F10", Key::F10}, {"F11", Key::F11}, {"F12", Key::F12}, {"F1", Key::F1},
};
// clang-format on

Key offset(Key first, int by) {
    // Holds only while Key lists its letters, its digits and F2 to F9 in unbroken runs: Key::A
    // plus 22 has to be Key::W. Reordering that enum would silently remap keys.
    return static_cast<Key>(static_cast<int>(first) + by);
}

// Key codes and positions come as plain numbers from the browser; the callbacks below hand them on.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto& input = *static_cast<WebInput*>(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        // The list holds every finger on the screen, not just the one the event is about. Without
        // this test a second finger going down would queue another Down for the first.
        if (!t.isChanged) continue;
        const Vec2 at(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
        const PointerPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PointerPhase::Down
                                   : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PointerPhase::Move
                                   : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PointerPhase::Up
                                                                        : PointerPhase::Cancel;
        input.finger(t.identifier, phase, at);
    }
    return EM_TRUE;  // no emulated mouse events after the touch, and no scrolling
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // Button 0 is the left one. Moves skip the test because no button causes them, so the pointer
    // also moves while nothing is pressed. Other buttons return EM_FALSE and keep their browser
    // behaviour.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
    const PointerPhase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? PointerPhase::Down
                               : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? PointerPhase::Move
                                                                    : PointerPhase::Up;
    static_cast<WebInput*>(user)->mouse(
        phase, Vec2(static_cast<float>(event->targetX), static_cast<float>(event->targetY)));
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    // The browser's own keys (reload, developer tools) keep working.
    return static_cast<WebInput*>(user)->key(event->code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat)
               ? EM_TRUE
               : EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenDeviceOrientationEvent* event, void* user) {
    // Zeroed first, so the angle is 0 if the query below leaves it unwritten. It is asked for on
    // each event because the page can turn between two readings.
    EmscriptenOrientationChangeEvent screen{};
    emscripten_get_orientation_status(&screen);
    static_cast<WebInput*>(user)->orientation(event->beta, event->gamma, screen.orientationAngle);
    return EM_FALSE;
}

}  // namespace

// Exact names win, then the patterns are tried, each guarded by its length so that the index into
// the code stays in range and longer names fall through. "KeyW" is 'W' - 'A' = 22 steps past
// Key::A, while "F13" and an empty code match nothing.
std::optional<Key> keyForCode(std::string_view code) {
    for (const auto& [name, key] : kNamedCodes) {
        if (name == code) return key;
    }
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return offset(Key::A, code[3] - 'A');
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return offset(Key::Digit0, code[5] - '0');
    }
    // The keypad's digits share the Key of the top row, so "Numpad7" and "Digit7" both give Digit0
    // plus 7 and the game cannot tell them apart.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9') {
        return offset(Key::Digit0, code[6] - '0');
    }
    // Two characters only, 2 to 9: "F5" is F2 plus 3. F1 and F10 to F12 come from the table.
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '2' && code[1] <= '9') {
        return offset(Key::F2, code[1] - '2');
    }
    return std::nullopt;
}

// The angle is rounded rather than cut off, so 89.9999 becomes 90 and not 89.
Vec3 tiltFromOrientation(double betaDegrees, double gammaDegrees, double screenAngle) {
    // screen.orientation.angle is the picture's turn against the device's (90: the device turned
    // counterclockwise, its top to the left), as the desktop's display orientation is.
    return gravityFromOrientation(static_cast<float>(betaDegrees), static_cast<float>(gammaDegrees),
                                  static_cast<int>(std::lround(screenAngle)));
}

// The browser keeps this object's address until the listeners are removed, so the object must stay
// where it is, which is why it cannot be copied. The selector is stored as a bare pointer, not as
// a copy of its text.
WebInput::WebInput(InputSystem& input, const char* canvas) : input_(input), canvas_(canvas) {
    emscripten_set_touchstart_callback(canvas_, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(canvas_, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(canvas_, this, EM_FALSE, onMouse);
    // Keys are heard on the window because a canvas receives keyboard events only while it has the
    // focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_deviceorientation_callback(this, EM_FALSE, onOrientation);
}

WebInput::~WebInput() {
    // The page has one WebInput at a time; its listeners are the only ones of this kind.
    emscripten_html5_remove_all_event_listeners();
}

void WebInput::setCanvasSize(Vec2 cssSize, Vec2 pixelSize) {
    // A side of 0, as a canvas not laid out yet can have, would divide by zero; the previous scale
    // then stays. A canvas of 400 by 300 CSS pixels with 800 by 600 of its own gives a scale of 2
    // on both axes.
    if (cssSize.x > 0 && cssSize.y > 0 && pixelSize.x > 0 && pixelSize.y > 0) {
        input_.setWindowScale(pixelSize / cssSize);
    }
}

PointerId WebInput::pointerFor(long long finger) {
    // The browser numbers touches from 0; 0 is the mouse's.
    return static_cast<PointerId>(finger) + 1;
}

void WebInput::finger(long long finger, PointerPhase phase, Vec2 css) {
    input_.queuePointer(pointerFor(finger), phase, css);
}

void WebInput::mouse(PointerPhase phase, Vec2 css) {
    input_.queuePointer(kMousePointer, phase, css);
}

// The result answers whether the key is known, not whether anything was queued. A held Space must
// still return true on its repeats, or the page would scroll under the game.
bool WebInput::key(std::string_view code, bool down, bool repeat) {
    const std::optional<Key> key = keyForCode(code);
    if (!key) return false;
    if (!repeat) down ? input_.queueKeyDown(*key) : input_.queueKeyUp(*key);
    return true;
}

void WebInput::orientation(double betaDegrees, double gammaDegrees, double screenAngle) {
    // One unusable angle drops the whole reading, and nothing is queued for that event.
    if (!std::isfinite(betaDegrees) || !std::isfinite(gammaDegrees)) return;  // no sensor
    input_.queueTilt(tiltFromOrientation(betaDegrees, gammaDegrees, screenAngle));
}

}  // namespace engine
