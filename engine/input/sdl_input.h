#pragma once
// SDL2 events into the InputSystem: keys by physical position (scancodes, so WASD stays put on any
// layout), the mouse as pointer 0, and every touch finger as a pointer of its own (numbered from 1, the
// lowest free number while it is down). Positions go to the InputSystem in window coordinates with the
// window's scale to drawable pixels, the space the UI lays out in. Game controllers through SDL's game
// controller API: opened when they are plugged in (or found at start), their buttons and axes queued
// as pad events, released when they are unplugged. The device's accelerometer, where SDL finds one
// (phones, tablets, some laptops), is the tilt: its readings turned into the screen's axes by the
// display's orientation. The window runner initialises SDL's game controller and sensor subsystems.
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/types.h"
#include "engine/input/key.h"
#include "engine/input/pointer.h"

union SDL_Event;

namespace engine {

class InputSystem;

// The key at an SDL scancode, or nothing for a key the game does not read.
std::optional<Key> keyForScancode(int scancode);
// The screen turn (device_tilt.h) of an SDL_DisplayOrientation.
int screenTurnOf(int orientation);

class SdlInput {
  public:
    // Opens the first accelerometer when SDL's sensor subsystem is up.
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in window coordinates and in drawable pixels (they differ on high-density screens);
    // sets the InputSystem's window scale.
    void setWindowSize(Vec2 windowSize, Vec2 pixelSize);
    // Queues what the event means for the game; false when it is not an input event.
    bool forward(const SDL_Event& event);

    int openPads() const { return static_cast<int>(pads_.size()); }
    bool hasTiltSensor() const { return sensor_ != nullptr; }

  private:
    void releasePad();
    // The pointer of an SDL finger: numbered on its down; -1 for an unknown finger that is not going down.
    PointerId pointerForFinger(long long finger, bool down);

    InputSystem& input_;
    std::vector<void*> pads_;  // SDL_GameController handles, opened by this object
    void* sensor_ = nullptr;   // the SDL_Sensor of the accelerometer, opened by this object
    int sensorId_ = -1;        // its instance id
    Vec2 windowSize_{1280, 720};
    std::vector<std::pair<long long, PointerId>> fingers_;  // SDL finger ids down now, and their pointers
};

}  // namespace engine
