#pragma once
// The game's default for each stored key, registered at start-up, so a key that was never stored still
// has an answer (the console's `pref KEY`). Process-wide; main thread only.
#include <string_view>

namespace engine {

class StoreDefaults {
  public:
    // Registers value as key's default; registering the same key again replaces it.
    static void registerDefault(std::string_view key, int value);
    // key's registered default, else 0.
    static int defaultFor(std::string_view key);
    // Forgets every registration (tests, and an app that re-registers from scratch).
    static void clear();
};

}  // namespace engine
