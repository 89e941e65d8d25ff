#pragma once
// The game's controls and the keys that work them, in one table: arrows or WASD to ride, Space for the
// handbrake, Shift to boost, C for the next camera view, R to reset the bike, Escape for back. Game
// code asks for a control, never for a key, so changing a binding is one line here.
//
// A game controller works the same controls: the right trigger (or South) throttles, the left trigger
// (or East) brakes, the left stick (or the pad's left and right) steers, West is the handbrake, the
// right shoulder boosts, North changes the view, Back resets the bike and Start is back.
#include <array>
#include <span>
#include <string_view>

#include "engine/input/gamepad.h"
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
    std::string_view name;             // as shown in help texts, e.g. "Throttle"
    std::array<Key, 2> keys;           // Key::Count marks an unused slot
    std::array<PadButton, 2> buttons;  // PadButton::Count marks an unused slot
    PadAxis axis;                      // PadAxis::Count: none
    float axisSign;                    // +1: the axis's positive half works the control, -1 its negative half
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
    // How far the control is worked, 0..1: 1 for a key or button held, else the pad axis past its dead
    // zone, scaled to 0..1.
    static float amount(Control control);
    // Steering from two controls: keys give -1, 0 or +1 (-1 while only `negative` is held); without
    // keys, amount(positive) - amount(negative).
    static float axis(Control negative, Control positive);

    static constexpr float kDeadZone = 0.2f;        // share of an axis's travel that reads as 0
    static constexpr float kHeldThreshold = 0.35f;  // amount() from which an axis counts as held
};

}  // namespace engine
