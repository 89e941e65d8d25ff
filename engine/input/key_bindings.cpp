#include "engine/input/key_bindings.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {
namespace {

constexpr Key kNone = Key::Count;

constexpr std::array<ControlBinding, static_cast<std::size_t>(Control::Count)> kTable = {{
    {Control::Throttle, "Throttle", {Key::W, Key::Up}},
    {Control::Brake, "Brake", {Key::S, Key::Down}},
    {Control::SteerLeft, "Steer left", {Key::A, Key::Left}},
    {Control::SteerRight, "Steer right", {Key::D, Key::Right}},
    {Control::Handbrake, "Handbrake", {Key::Space, kNone}},
    {Control::Boost, "Boost", {Key::LeftShift, Key::RightShift}},
    {Control::NextCamera, "Next camera", {Key::C, kNone}},
    {Control::ResetBike, "Reset bike", {Key::R, kNone}},
    {Control::Back, "Back", {kBackKey, kNone}},
}};

constexpr bool inControlOrder() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].control) != i) return false;
    }
    return true;
}
static_assert(inControlOrder(), "one row per control, in Control order");

}  // namespace

std::span<const ControlBinding> KeyBindings::table() {
    return kTable;
}

std::span<const Key> KeyBindings::keysOf(Control control) {
    const auto index = static_cast<std::size_t>(control);
    if (index >= kTable.size()) return {};
    const auto& keys = kTable[index].keys;
    const auto used = static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), isValidKey));
    return {keys.data(), used};  // used slots come first in every row
}

bool KeyBindings::held(Control control) {
    const auto keys = keysOf(control);
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::keyHeld(k); });
}

bool KeyBindings::pressed(Control control) {
    const auto keys = keysOf(control);
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Input::keyDown(k); });
}

float KeyBindings::axis(Control negative, Control positive) {
    return (held(positive) ? 1.0f : 0.0f) - (held(negative) ? 1.0f : 0.0f);
}

}  // namespace engine
