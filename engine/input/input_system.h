#pragma once
// The input of one frame, and the queue that feeds it. A backend (or a scripted, headless run) queues
// events at any time; the frame start (pollInput) moves them into this frame's state.
//
// One rule keeps every change visible to game code: a key, or a pointer, changes at most once per
// frame. Once a key has gone down or up in a frame, its later queued events wait for the next frame, so
// a press and release that arrive together read as down in one frame and up in the next. Each pointer
// (every finger, and the mouse) works the same way on its own, and its moves after a down or up in a
// frame wait with it; other pointers' events go on. Main thread only.
#include <array>
#include <bitset>
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/types.h"
#include "engine/input/gamepad.h"
#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

class InputSystem : public FrameSystem {
  public:
    static constexpr std::size_t kQueueLimit = 1024;  // events; beyond this the oldest are dropped
    static constexpr std::size_t kPointerLimit = 10;  // pointers down at once; more fingers are ignored

    // The newest living InputSystem is the one read through Input (input.h).
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Queue; applied at the next frame start.
    void queueKeyDown(Key key);
    void queueKeyUp(Key key);
    // Scripted key press (the console's `key KEY`): down in the next frame, up in the frame after.
    void queueKeyTap(Key key);
    // A pointer (a finger, the mouse) at a position in window units, origin top left, y down: a
    // desktop window's coordinates, a browser page's CSS pixels. The window scale turns them into
    // screen pixels. Non-finite positions are refused.
    void queuePointer(PointerId id, PointerPhase phase, Vec2 windowPosition);
    // Screen pixels per window unit in x and y (a high-density screen's 2, a browser's devicePixelRatio);
    // starts at 1. Positive finite values only; others are refused with an error line.
    void setWindowScale(Vec2 pixelsPerWindowUnit);
    Vec2 windowScale() const { return windowScale_; }
    // The mouse pointer's events at a screen position in pixels, origin top left, y down.
    void queuePointerPress(Vec2 position);
    void queuePointerRelease(Vec2 position);
    void queuePointerMove(Vec2 position);
    // The direction of gravity in g (9.81 m/s^2) along the screen's axes as the player sees it: x to
    // the right, y up, z out of the screen towards the player. A phone flat on its back reads (0, 0, -1),
    // held upright in front of the player (0, -1, 0). Non-finite readings are refused.
    void queueTilt(Vec3 tilt);
    // Takes the latest reading as the way the device is held at rest: tiltSideways() reads 0 there.
    void zeroTilt();
    // Game controller: a button goes down or up (the same one-change-per-frame rule as keys), an axis
    // moves (sticks -1..1, triggers 0..1; values outside are clamped, non-finite ones refused). With
    // several pads connected they share one state, as one player holds one of them at a time.
    void queuePadButton(PadButton button, bool down);
    void queuePadAxis(PadAxis axis, float value);
    // Events waiting for a frame start.
    std::size_t queuedCount() const { return queue_.size(); }

    // Frame start: this frame's state from the queue.
    void pollInput() override;

    // This frame.
    bool keyDown(Key key) const;  // went down this frame
    bool keyHeld(Key key) const;  // down now (from its down frame until its up frame, exclusive)
    bool keyUp(Key key) const;    // went up this frame
    bool backDown() const { return keyDown(kBackKey); }  // the back button went down this frame
    // Every pointer's changes of this frame in the order they came; valid until the next pollInput.
    const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
    // Pointers down now, in the order they went down.
    const std::vector<PointerEvent>& heldPointers() const { return heldPointers_; }
    // Any pointer at all, for code that needs only one:
    bool pointerPressed() const { return pointerPressed_; }    // one went down this frame
    bool pointerReleased() const { return pointerReleased_; }  // one went up (or was cancelled) this frame
    bool pointerHeld() const { return !heldPointers_.empty(); }
    bool pointerMoved() const { return pointerMoved_; }        // one changed its position this frame
    Vec2 pointerPosition() const { return pointerPosition_; }  // screen pixels; the last event's position
    Vec3 tilt() const { return tilt_; }                        // g, see queueTilt
    // How far the device leans to the right of how it was held at zeroTilt (or upright, before any
    // zeroTilt): the sideways part of gravity in the screen's plane, g, -1..1, right positive.
    float tiltSideways() const;
    bool padDown(PadButton button) const;  // went down this frame
    bool padHeld(PadButton button) const;  // down now
    float padAxis(PadAxis axis) const;     // as last queued

  private:
    enum class EventKind : unsigned char { KeyDown, KeyUp, Pointer, Tilt, PadDown, PadUp, PadMove };
    struct Event {
        EventKind kind;
        Key key = Key::Count;
        Vec3 value{0};          // pointer position in x, y; the tilt; a pad axis value in x
        unsigned char pad = 0;  // the pad button or axis
        PointerPhase phase = PointerPhase::Move;
        PointerId pointer = kMousePointer;
    };

    void push(const Event& event);
    bool validPosition(Vec2 position);
    void pushPointer(PointerId id, PointerPhase phase, Vec2 screenPosition);
    // Applies the event when its key or pointer has not changed yet this frame; false to defer it.
    bool apply(const Event& event, std::bitset<kKeyCount>& keysChanged,
               std::bitset<kPadButtonCount>& padChanged, std::vector<PointerId>& pointersChanged);
    bool applyPointer(const Event& event, std::vector<PointerId>& pointersChanged);

    std::deque<Event> queue_;
    std::bitset<kKeyCount> held_, down_, up_;
    std::bitset<kPadButtonCount> padHeld_, padDown_;
    std::array<float, kPadAxisCount> padAxes_{};
    std::vector<PointerEvent> pointerEvents_, heldPointers_;
    bool pointerPressed_ = false, pointerReleased_ = false, pointerMoved_ = false;
    Vec2 pointerPosition_{0};
    Vec2 windowScale_{1};
    Vec3 tilt_{0, 0, -1};
    Vec2 tiltRest_{0, -1};  // the screen-plane direction of gravity at rest, unit length
    bool loggedOverflow_ = false, loggedBadPosition_ = false, loggedBadTilt_ = false, loggedBadAxis_ = false;
    bool loggedPointerLimit_ = false, loggedBadScale_ = false;
};

}  // namespace engine
