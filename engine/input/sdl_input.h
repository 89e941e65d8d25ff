#pragma once
// SDL2 events into the InputSystem: keys by physical position (scancodes, so WASD stays put on any
// layout), the mouse as the pointer, and touch fingers as the pointer too (the first finger down is the
// pointer; others are ignored). Positions arrive in window coordinates and go out in drawable pixels,
// the space the UI lays out in. Game controllers through SDL's game controller API: opened when they
// are plugged in (or found at start), their buttons and axes queued as pad events, released when they
// are unplugged. The window runner initialises SDL's game controller subsystem.
#include <optional>
#include <vector>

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
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in window coordinates and in drawable pixels (they differ on high-density screens).
    void setWindowSize(Vec2 windowSize, Vec2 pixelSize);
    // Queues what the event means for the game; false when it is not an input event.
    bool forward(const SDL_Event& event);

    int openPads() const { return static_cast<int>(pads_.size()); }

  private:
    void releasePad();

    InputSystem& input_;
    std::vector<void*> pads_;  // SDL_GameController handles, opened by this object
    Vec2 windowSize_{1280, 720};
    Vec2 pixelSize_{1280, 720};
    std::optional<long long> finger_;  // the finger acting as the pointer
};

}  // namespace engine
