#pragma once
// The game's controls and the keys that work them, in one table: arrows or WASD to ride, Space for the
// handbrake, Shift to boost, C for the next camera view, R to reset the bike, Escape for back. Game
// code asks for a control, never for a key, so changing a binding is one line here.
#include <array>
#include <span>
#include <string_view>

#include "engine/input/key.h"

namespace engine {

enum class Control : unsigned char {
    Throttle,
    Brake,  // also reverse once stopped
    SteerLeft,
    SteerRight,
    Handbrake,
    Boost,
    NextCamera,
    ResetBike,
    Back,  // the phone's back button
    Count  // not a control
};

struct ControlBinding {
    Control control;
    std::string_view name;    // as shown in help texts, e.g. "Throttle"
    std::array<Key, 2> keys;  // Key::Count marks an unused slot
};

class KeyBindings {
  public:
    // Every control with its keys, in Control order.
    static std::span<const ControlBinding> table();
    // The keys of one control (unused slots left out).
    static std::span<const Key> keysOf(Control control);

    // Through Input (the current InputSystem): any of the control's keys down now / went down this frame.
    static bool held(Control control);
    static bool pressed(Control control);
    // -1 while only `negative` is held, +1 while only `positive` is, else 0 (steering from two keys).
    static float axis(Control negative, Control positive);
};

}  // namespace engine
