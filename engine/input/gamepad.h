#pragma once
// A game controller's buttons and axes, as the game reads them (laid out as on the common twin-stick
// pads: South is the lowest face button). The SDL backend maps its game controller API onto these;
// scripted runs and tests queue them directly.
#include <cstddef>

namespace engine {

// clang-format off
enum class PadButton : unsigned char {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count  // not a button
};
// Sticks read -1..1 (right and down positive); triggers 0..1.
enum class PadAxis : unsigned char { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
// clang-format on

inline constexpr std::size_t kPadButtonCount = static_cast<std::size_t>(PadButton::Count);
inline constexpr std::size_t kPadAxisCount = static_cast<std::size_t>(PadAxis::Count);

constexpr bool isValidPadButton(PadButton b) {
    return static_cast<std::size_t>(b) < kPadButtonCount;
}
constexpr bool isValidPadAxis(PadAxis a) {
    return static_cast<std::size_t>(a) < kPadAxisCount;
}

}  // namespace engine
