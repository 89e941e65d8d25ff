#pragma once
// Game code reads input here: the state of this frame in the current InputSystem, the newest one still
// alive (the game has one scene and so one). With none, nothing is pressed and one error line says so.
#include "engine/core/types.h"
#include "engine/input/gamepad.h"
#include "engine/input/key.h"

namespace engine {

class InputSystem;

class Input {
  public:
    static bool keyDown(Key key);           // went down this frame
    static bool keyHeld(Key key);           // down now
    static bool keyUp(Key key);             // went up this frame
    static bool backDown();                 // the back button (Escape) went down this frame
    static bool pointerPressed();           // a pointer went down this frame
    static bool pointerReleased();          // a pointer went up this frame
    static bool pointerHeld();              // a pointer is down now
    static Vec2 pointerPosition();          // screen pixels, origin top left, y down; the latest event's
    static Vec3 tilt();                     // gravity in g, screen axes; (0, 0, -1) with no InputSystem
    static float tiltSideways();            // g, -1..1, right positive, from the zeroed rest; 0 with none
    static void zeroTilt();                 // the device's pose now is its rest; nothing with no system
    static bool padDown(PadButton button);  // went down this frame
    static bool padHeld(PadButton button);  // down now
    static float padAxis(PadAxis axis);     // sticks -1..1, triggers 0..1; 0 with no InputSystem

    // The InputSystem read by the functions above, or nullptr.
    static InputSystem* current();

  private:
    friend class InputSystem;
    static void attach(InputSystem& system);  // becomes current
    static void detach(InputSystem& system);  // the one made before it becomes current again
};

}  // namespace engine
