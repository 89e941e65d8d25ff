/*
 * Answers how far a game control is worked by combining keyboard and pad through one constant
 * table. A query finds the control's row, then asks Input about its keys, buttons and axis; held()
 * and axis() build on amount(), while pressed() looks for changes of this frame. No state is kept
 * here, so the answers change when the InputSystem polls.
 */
#include "engine/input/key_bindings.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {
namespace {

// The Count values fail the isValid tests, which is how empty slots get skipped.
constexpr Key kNone = Key::Count;
constexpr PadButton kNoButton = PadButton::Count;
constexpr PadAxis kNoAxis = PadAxis::Count;
using B = PadButton;

// clang-format off
constexpr std::array<ControlBinding, static_cast<std::size_t>(Control::Count)> kTable = {{
    {Control::Throttle, "Throttle", {Key::W, Key::Up}, {B::South, kNoButton}, PadAxis::RightTrigger, 1},
    {Control::Brake, "Brake", {Key::S, Key::Down}, {B::East, kNoButton}, PadAxis::LeftTrigger, 1},
    {Control::SteerLeft, "Steer left", {Key::A, Key::Left}, {B::DpadLeft, kNoButton}, PadAxis::LeftX, -1},
    {Control::SteerRight, "Steer right", {Key::D, Key::Right}, {B::DpadRight, kNoButton}, PadAxis::LeftX, 1},
    {Control::Handbrake, "Handbrake", {Key::Space, kNone}, {B::West, kNoButton}, kNoAxis, 1},
    {Control::Boost, "Boost", {Key::LeftShift, Key::RightShift}, {B::RightShoulder, kNoButton}, kNoAxis, 1},
    {Control::NextCamera, "Next camera", {Key::C, kNone}, {B::North, kNoButton}, kNoAxis, 1},
    {Control::ResetBike, "Reset bike", {Key::R, kNone}, {B::Back, kNoButton}, kNoAxis, 1},
    {Control::Back, "Back", {kBackKey, kNone}, {B::Start, kNoButton}, kNoAxis, 1},
}};
// clang-format on

const ControlBinding* bindingOf(Control control) {
    // Control::Count or a value cast from outside the enumeration gives nullptr.
    const auto index = static_cast<std::size_t>(control);
    return index < kTable.size() ? &kTable[index] : nullptr;
}

bool keysHeld(Control control) {
    const auto keys = KeyBindings::keysOf(control);
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::keyHeld(k); });
}

bool buttonHeld(const ControlBinding& b) {
    return std::any_of(b.buttons.begin(), b.buttons.end(),
                       [](PadButton p) { return isValidPadButton(p) && Input::padHeld(p); });
}

// The pad axis past its dead zone, 0..1.
float axisAmount(const ControlBinding& b) {
    if (!isValidPadAxis(b.axis)) return 0;
    // The sign turns the wanted half positive. A stick at -0.6 gives SteerLeft 0.6, so (0.6 - 0.2)
    // / 0.8 = 0.5; SteerRight gets -0.6, which ends up clamped to 0.
    const float v = Input::padAxis(b.axis) * b.axisSign;
    return std::clamp((v - KeyBindings::kDeadZone) / (1 - KeyBindings::kDeadZone), 0.0f, 1.0f);
}

constexpr bool inControlOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].control) != i) return false;
    }
    return true;
}
// bindingOf() indexes by the control's value, so a row out of place would answer for another
// control.
static_assert(inControlOrder(), "one row per control, in Control order");

}  // namespace

std::span<const ControlBinding> KeyBindings::table() {
    return kTable;
}

std::span<const Key> KeyBindings::keysOf(Control control) {
    const ControlBinding* b = bindingOf(control);
    if (!b) return {};
    const auto& keys = b->keys;
    const auto used = static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), isValidKey));
    // The span points into kTable and stays valid for the whole run.
    return {keys.data(), used};  // used slots come first in every row
}

bool KeyBindings::held(Control control) {
    // An axis must go well past the dead zone: an amount of 0.35 is reached at a raw value of 0.2
    // + 0.35 * 0.8 = 0.48.
    return amount(control) >= kHeldThreshold;
}

bool KeyBindings::pressed(Control control) {
    const ControlBinding* b = bindingOf(control);
    if (!b) return false;
    const auto keys = keysOf(control);
    // Axes are left out, so pulling a trigger can make held() true but never pressed().
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::keyDown(k); }) ||
           std::any_of(b->buttons.begin(), b->buttons.end(),
                       [](PadButton p) { return isValidPadButton(p) && Input::padDown(p); });
}

float KeyBindings::amount(Control control) {
    const ControlBinding* b = bindingOf(control);
    if (!b) return 0;
    if (keysHeld(control) || buttonHeld(*b)) return 1;
    return axisAmount(*b);
}

float KeyBindings::axis(Control negative, Control positive) {
    // A key held on either side wins over the pad.
    const bool up = keysHeld(positive), down = keysHeld(negative);
    // Both sides held cancel to 0, and the pad is still ignored.
    if (up || down) return (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);
    return amount(positive) - amount(negative);
}

}  // namespace engine
