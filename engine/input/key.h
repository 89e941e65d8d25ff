#pragma once
// The keys the game reads, and their names as written in scripts and on the automation console
// (`key Escape`). Names parse case-insensitively; "Back" and "Enter" are accepted as other names for
// Escape and Return.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

// clang-format off
enum class Key : unsigned char {
    Escape, Space, Return, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, Comma, Period, Slash, Backslash, Semicolon, Quote, LeftBracket, RightBracket, Backquote,
    Count  // not a key: the number of keys
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
// The phone's back button arrives as this key.
inline constexpr Key kBackKey = Key::Escape;

// The key's name ("Escape", "A", "0", "F12"); "?" for Key::Count or an out-of-range value.
std::string_view keyName(Key key);
// Case-insensitive lookup of a key name or alias; unknown or empty names give a failure whose detail
// the console can show.
Result<Key> parseKey(std::string_view name);
// True for the real keys (not Key::Count or values cast from outside the enumeration).
constexpr bool isValidKey(Key key) {
    return static_cast<std::size_t>(key) < kKeyCount;
}

}  // namespace engine
