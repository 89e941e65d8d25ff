#pragma once
// The page's events into the InputSystem: keys by their physical position (KeyboardEvent.code, so WASD
// stays put on any layout), every finger as a pointer of its own and the mouse as one more, and the
// device's orientation as tilt. Positions go in as the page gives them, in CSS pixels; the input's window
// scale (the device pixel ratio) takes them to the canvas's pixels, the space the UI lays out in.
// Listens from construction to destruction; main thread only.
#include <optional>
#include <string_view>

#include "engine/core/types.h"
#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

class InputSystem;

// The key with that KeyboardEvent.code ("KeyW", "ArrowUp", "Escape"), or nothing for a key the game does
// not read.
std::optional<Key> keyForCode(std::string_view code);

// The accelerometer reading (g, as InputSystem::queueTilt takes it) of a phone held at
// DeviceOrientation's beta and gamma angles (degrees), as gravity alone gives it, in the axes of the
// screen as it is turned (screenAngle: screen.orientation.angle, 90 for landscape turned left).
Vec3 tiltFromOrientation(double betaDegrees, double gammaDegrees, double screenAngle);

class WebInput {
  public:
    // `canvas` is the canvas's CSS selector ("#canvas").
    WebInput(InputSystem& input, const char* canvas);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's size in CSS pixels and in its own pixels (they differ by the device pixel ratio).
    void setCanvasSize(Vec2 cssSize, Vec2 pixelSize);

    // Event entry points (the browser's callbacks call these; tests may too). Positions in CSS pixels
    // of the canvas, origin top left.
    void finger(long long finger, PointerPhase phase, Vec2 css);
    void mouse(PointerPhase phase, Vec2 css);  // the left button only
    // Whether the game reads the key (a repeat is read, but queues nothing).
    bool key(std::string_view code, bool down, bool repeat);
    void orientation(double betaDegrees, double gammaDegrees, double screenAngle);

    // The pointer a browser touch identifier stands for (the mouse keeps 0).
    static PointerId pointerFor(long long finger);

  private:
    InputSystem& input_;
    const char* canvas_;
};

}  // namespace engine
