/*
 * Converts between keys and their written names. Both directions rest on kNames, whose positions
 * equal the Key values: keyName() indexes it, while parseKey() searches it and then tries the
 * aliases. The tables are constant, so calls share no changing state.
 */
#include "engine/input/key.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// Indexed by Key; the order must follow the enumeration (checked below).
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Escape", "Space", "Return", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "Comma", "Period", "Slash", "Backslash", "Semicolon", "Quote", "LeftBracket",
    "RightBracket", "Backquote",
};
// clang-format on
static_assert(kNames[static_cast<std::size_t>(Key::Digit0)] == "0");
static_assert(kNames[static_cast<std::size_t>(Key::F1)] == "F1");
// A list one name short would end in a default-constructed element, so this catches a missing name
// at compile time.
static_assert(kNames.back() == "Backquote", "one name per key, in enumeration order");

// Read by parseKey() alone, so names do not round trip: "back" parses to Key::Escape, which
// keyName() writes as "Escape".
constexpr std::array<std::pair<std::string_view, Key>, 2> kAliases = {{
    {"Back", Key::Escape},
    {"Enter", Key::Return},
}};

char lower(char c) {
    // Changes ASCII letters only and ignores the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths also keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string_view keyName(Key key) {
    return isValidKey(key) ? kNames[static_cast<std::size_t>(key)] : "?";
}

Result<Key> parseKey(std::string_view name) {
    if (name.empty())
        return Status::failure("input: empty key name; give one such as Escape, Space, A or F1");
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        // The position is the key: "a" matches kNames[21], and Key::A has the value 21.
        if (equalsIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    }
    for (const auto& [alias, key] : kAliases) {
        if (equalsIgnoringCase(name, alias)) return key;
    }
    return Status::failure("input: unknown key name '" + std::string(name) +
                           "'; use Escape, Space, Return, Backspace, Tab, Up, Down, Left, Right, LeftShift, "
                           "A..Z, 0..9, F1..F12 and the like (case does not matter)");
}

}  // namespace engine
