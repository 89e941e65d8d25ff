#pragma once
// SDL2 events into the InputSystem: keys by physical position (scancodes, so WASD stays put on any
// layout), the mouse as the pointer, and touch fingers as the pointer too (the first finger down is the
// pointer; others are ignored). Positions arrive in window coordinates and go out in drawable pixels,
// the space the UI lays out in.
#include <optional>

#include "engine/core/types.h"
#include "engine/input/key.h"

union SDL_Event;

namespace engine {

class InputSystem;

// The key at an SDL scancode, or nothing for a key the game does not read.
std::optional<Key> keyForScancode(int scancode);

class SdlInput {
  public:
    explicit SdlInput(InputSystem& input) : input_(input) {}

    // Window size in window coordinates and in drawable pixels (they differ on high-density screens).
    void setWindowSize(Vec2 windowSize, Vec2 pixelSize);
    // Queues what the event means for the game; false when it is not an input event.
    bool forward(const SDL_Event& event);

  private:
    InputSystem& input_;
    Vec2 windowSize_{1280, 720};
    Vec2 pixelSize_{1280, 720};
    std::optional<long long> finger_;  // the finger acting as the pointer
};

}  // namespace engine
