/*
 * Translates SDL events into InputSystem queue calls. forward is the entry point: it maps SDL's
 * key, button and axis codes through the lookup functions, gives each finger a small pointer
 * number, and passes everything on in window units or normalised values. The object also owns the
 * opened game controllers and one accelerometer, and closes them in its destructor. setWindowSize
 * has to be kept up to date, because touch positions are multiplied by the stored window size and
 * InputSystem turns the result into pixels with the scale set there.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/device_tilt.h"
#include "engine/input/input_system.h"

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::pair<SDL_Scancode, Key>, 95> kScancodes = {{
    {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_KP_ENTER, Key::Return},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_INSERT, Key::Insert}, {SDL_SCANCODE_HOME, Key::Home}, {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::RightShift},
    {SDL_SCANCODE_LCTRL, Key::LeftControl}, {SDL_SCANCODE_RCTRL, Key::RightControl},
    {SDL_SCANCODE_LALT, Key::LeftAlt}, {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_UP, Key::Up}, {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_B, Key::B}, {SDL_SCANCODE_C, Key::C}, {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_E, Key::E}, {SDL_SCANCODE_F, Key::F}, {SDL_SCANCODE_G, Key::G}, {SDL_SCANCODE_H, Key::H},
    {SDL_SCANCODE_I, Key::I}, {SDL_SCANCODE_J, Key::J}, {SDL_SCANCODE_K, Key::K}, {SDL_SCANCODE_L, Key::L},
    {SDL_SCANCODE_M, Key::M}, {SDL_SCANCODE_N, Key::N}, {SDL_SCANCODE_O, Key::O}, {SDL_SCANCODE_P, Key::P},
    {SDL_SCANCODE_Q, Key::Q}, {SDL_SCANCODE_R, Key::R}, {SDL_SCANCODE_S, Key::S}, {SDL_SCANCODE_T, Key::T},
    {SDL_SCANCODE_U, Key::U}, {SDL_SCANCODE_V, Key::V}, {SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_X, Key::X},
    {SDL_SCANCODE_Y, Key::Y}, {SDL_SCANCODE_Z, Key::Z},
    {SDL_SCANCODE_0, Key::Digit0}, {SDL_SCANCODE_1, Key::Digit1}, {SDL_SCANCODE_2, Key::Digit2},
    {SDL_SCANCODE_3, Key::Digit3}, {SDL_SCANCODE_4, Key::Digit4}, {SDL_SCANCODE_5, Key::Digit5},
    {SDL_SCANCODE_6, Key::Digit6}, {SDL_SCANCODE_7, Key::Digit7}, {SDL_SCANCODE_8, Key::Digit8},
    {SDL_SCANCODE_9, Key::Digit9},
    {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2}, {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_F12, Key::F12},
    {SDL_SCANCODE_MINUS, Key::Minus}, {SDL_SCANCODE_EQUALS, Key::Equals}, {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period}, {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash}, {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote}, {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket}, {SDL_SCANCODE_GRAVE, Key::Backquote},
    {SDL_SCANCODE_KP_0, Key::Digit0}, {SDL_SCANCODE_KP_1, Key::Digit1}, {SDL_SCANCODE_KP_2, Key::Digit2},
    {SDL_SCANCODE_KP_3, Key::Digit3}, {SDL_SCANCODE_KP_4, Key::Digit4}, {SDL_SCANCODE_KP_5, Key::Digit5},
    {SDL_SCANCODE_KP_6, Key::Digit6}, {SDL_SCANCODE_KP_7, Key::Digit7}, {SDL_SCANCODE_KP_8, Key::Digit8},
    {SDL_SCANCODE_KP_9, Key::Digit9}, {SDL_SCANCODE_KP_MINUS, Key::Minus},
}};
// clang-format on

}  // namespace

// Buttons without a counterpart, such as paddles or a touchpad click, give no value, and forward
// then queues nothing for them.
std::optional<PadButton> padButtonFor(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return PadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return PadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return PadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

std::optional<PadAxis> padAxisFor(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return PadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return PadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// A linear search of the table. Several scancodes may give one key: the keypad's 1 and the top
// row's 1 are both Digit1, so they share a single held state in InputSystem.
std::optional<Key> keyForScancode(int scancode) {
    for (const auto& [code, key] : kScancodes) {
        if (code == scancode) return key;
    }
    return std::nullopt;
}

// Opens the first accelerometer that can be opened and keeps it for the object's life. When SDL's
// sensor subsystem was not started, or no accelerometer opens, no tilt is ever queued from here.
SdlInput::SdlInput(InputSystem& input) : input_(input) {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        // A sensor that fails to open is passed over and the search goes on with the next one.
        if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
            sensor_ = sensor;
            // Sensor events carry the instance id, not the device index i, so this is the value
            // forward compares with.
            sensorId_ = SDL_SensorGetInstanceID(sensor);
            // SDL may return a null name, and a std::string must not be built from a null pointer.
            Log::info("input: tilt from the accelerometer '" +
                      std::string(SDL_SensorGetName(sensor) ? SDL_SensorGetName(sensor) : "?") + "'");
            return;
        }
    }
}

// Has to run before SDL shuts down, since it closes handles through SDL. The handles are kept as
// void pointers and cast back here.
SdlInput::~SdlInput() {
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
}

// How far the screen is turned from the device's natural portrait position, in degrees. The
// accelerometer's axes are fixed to the device and do not follow the screen, so forward passes
// this turn along with each reading.
int screenTurnOf(int orientation) {
    switch (orientation) {
        case SDL_ORIENTATION_LANDSCAPE:  // its right side up
            return 90;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return 180;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return 270;
        default:  // portrait, or a desktop that does not know: the device's own axes
            return 0;
    }
}

// Goes through the normal queue, so the releases show up at a frame start like real ones. Buttons
// that are not held are ignored when applied. The casts rely on the enumerators running from 0
// without gaps up to the counts.
void SdlInput::releasePad() {
    // The last pad went: nothing stays held or deflected.
    for (std::size_t b = 0; b < kPadButtonCount; ++b) input_.queuePadButton(static_cast<PadButton>(b), false);
    for (std::size_t a = 0; a < kPadAxisCount; ++a) input_.queuePadAxis(static_cast<PadAxis>(a), 0);
}

// Sizes with a zero or negative side are ignored and the last good ones stay, which also keeps the
// division below from dividing by zero.
void SdlInput::setWindowSize(Vec2 windowSize, Vec2 pixelSize) {
    if (windowSize.x > 0 && windowSize.y > 0 && pixelSize.x > 0 && pixelSize.y > 0) {
        windowSize_ = windowSize;
        // Size and scale change together so that touches land on the right pixel: with a window of
        // 800 units and 1600 pixels across, the scale is 2, and a touch at 0.5 becomes 400 units
        // and then 800 pixels.
        input_.setWindowScale(pixelSize / windowSize);
    }
}

// Finds the pointer number of an SDL finger. Only a down may create an entry; a move or up of an
// unknown finger gives -1. Numbers are reused: with 1 and 2 down, lifting 1 lets the next finger
// take 1 while 2 keeps its own.
PointerId SdlInput::pointerForFinger(long long finger, bool down) {
    for (const auto& [sdl, id] : fingers_) {
        if (sdl == finger) return id;
    }
    if (!down) return -1;
    // The lowest number from 1 not taken by a finger that is down: the mouse keeps 0.
    PointerId id = 1;
    // Ends after at most one step more than there are fingers down, as each finger takes just one
    // number.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_.emplace_back(finger, id);
    return id;
}

// Returns true for every event type handled here, even when the event itself is dropped, and false
// for other types so the caller can tell them apart. Nothing takes effect until InputSystem's next
// pollInput.
bool SdlInput::forward(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // InputSystem would ignore a repeated down anyway, but dropping it here keeps a long
            // key press from filling the queue.
            if (event.key.repeat) return true;
            const auto key = keyForScancode(event.key.keysym.scancode);
            if (!key) return true;
            event.type == SDL_KEYDOWN ? input_.queueKeyDown(*key) : input_.queueKeyUp(*key);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
            input_.queuePointer(kMousePointer, PointerPhase::Move, Vec2(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse events. Without the first test one tap would press
            // twice, as the mouse and as a finger. Buttons other than the left one are taken and
            // ignored.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            input_.queuePointer(kMousePointer,
                                event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                                Vec2(event.button.x, event.button.y));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Touch positions come as 0..1 of the window; every finger is a pointer of its own.
            const Vec2 at = Vec2(event.tfinger.x, event.tfinger.y) * windowSize_;
            const long long finger = static_cast<long long>(event.tfinger.fingerId);
            const PointerId id = pointerForFinger(finger, event.type == SDL_FINGERDOWN);
            if (id < 0) return true;  // a finger that went down before the window had it
            if (event.type == SDL_FINGERDOWN) {
                input_.queuePointer(id, PointerPhase::Down, at);
            } else if (event.type == SDL_FINGERUP) {
                input_.queuePointer(id, PointerPhase::Up, at);
                // The entry goes only after the up is queued with its number. A new finger may
                // take that number at once: its down stands behind the up in the queue and, being
                // the same pointer id, applies one frame later.
                std::erase_if(fingers_, [finger](const auto& f) { return f.first == finger; });
            } else {
                input_.queuePointer(id, PointerPhase::Move, at);
            }
            return true;
        }
        case SDL_SENSORUPDATE:
            // Updates from any other sensor are ignored. The orientation is asked for with every
            // reading, so turning the screen takes effect from the next reading on.
            if (sensor_ && event.sensor.which == sensorId_) {
                const Vec3 reading(event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]);
                input_.queueTilt(
                    gravityFromAccelerometer(reading, screenTurnOf(SDL_GetDisplayOrientation(0))));
            }
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // In this event, which is a device index; in the removal event below it is an instance
            // id, so the two need different SDL calls. A controller that fails to open is not
            // stored.
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) pads_.push_back(pad);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Null when the controller was never opened. The list holds no null entries, so
            // nothing matches and nothing is closed.
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
            for (std::size_t i = 0; i < pads_.size(); ++i) {
                if (pads_[i] != gone) continue;
                SDL_GameControllerClose(gone);
                pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            // All pads feed one shared state, so it is reset when the last of them has gone.
            if (pads_.empty()) releasePad();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = padButtonFor(event.cbutton.button)) {
                input_.queuePadButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto axis = padAxisFor(event.caxis.axis)) {
                // SDL's axis range is -32768 to 32767, so the lowest value gives about -1.00003,
                // which queuePadAxis clamps to -1. Full travel the other way gives exactly 1.
                input_.queuePadAxis(*axis, static_cast<float>(event.caxis.value) / 32767.0f);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace engine
