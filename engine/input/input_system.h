#pragma once
// The input of one frame, and the queue that feeds it. A backend (or a scripted, headless run) queues
// events at any time; the frame start (pollInput) moves them into this frame's state.
//
// One rule keeps every change visible to game code: a key, or the pointer, changes at most once per
// frame. Once a key has gone down or up in a frame, its later queued events wait for the next frame, so
// a press and release that arrive together read as down in one frame and up in the next. The pointer
// works the same way, and its moves after a press or release in a frame wait with it. Main thread only.
#include <array>
#include <bitset>
#include <cstddef>
#include <deque>

#include "engine/core/frame_system.h"
#include "engine/core/types.h"
#include "engine/input/gamepad.h"
#include "engine/input/key.h"

namespace engine {

class InputSystem : public FrameSystem {
  public:
    static constexpr std::size_t kQueueLimit = 1024;  // events; beyond this the oldest are dropped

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
    // Pointer events at a screen position in pixels, origin top left, y down.
    void queuePointerPress(Vec2 position);
    void queuePointerRelease(Vec2 position);
    void queuePointerMove(Vec2 position);
    // Accelerometer reading in g (9.81 m/s^2) along the device axes; a phone flat on its back reads
    // (0, 0, -1). Non-finite readings are refused.
    void queueTilt(Vec3 tilt);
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
    bool backDown() const { return keyDown(kBackKey); }        // the back button went down this frame
    bool pointerPressed() const { return pointerPressed_; }    // went down this frame, at pointerPosition()
    bool pointerReleased() const { return pointerReleased_; }  // went up this frame, at pointerPosition()
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerMoved() const { return pointerMoved_; }        // the position changed this frame
    Vec2 pointerPosition() const { return pointerPosition_; }  // screen pixels; last known position
    Vec3 tilt() const { return tilt_; }                        // g, see queueTilt
    bool padDown(PadButton button) const;                      // went down this frame
    bool padHeld(PadButton button) const;                      // down now
    float padAxis(PadAxis axis) const;                         // as last queued

  private:
    enum class EventKind : unsigned char {
        KeyDown,
        KeyUp,
        PointerPress,
        PointerRelease,
        PointerMove,
        Tilt,
        PadDown,
        PadUp,
        PadMove
    };
    struct Event {
        EventKind kind;
        Key key = Key::Count;
        Vec3 value{0};          // pointer position in x, y; the tilt; a pad axis value in x
        unsigned char pad = 0;  // the pad button or axis
    };

    void push(const Event& event);
    bool validPosition(Vec2 position);
    // Applies the event when its key or the pointer has not changed yet this frame; false to defer it.
    bool apply(const Event& event, std::bitset<kKeyCount>& keysChanged,
               std::bitset<kPadButtonCount>& padChanged, bool& pointerChanged);

    std::deque<Event> queue_;
    std::bitset<kKeyCount> held_, down_, up_;
    std::bitset<kPadButtonCount> padHeld_, padDown_;
    std::array<float, kPadAxisCount> padAxes_{};
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false, pointerMoved_ = false;
    Vec2 pointerPosition_{0};
    Vec3 tilt_{0, 0, -1};
    bool loggedOverflow_ = false, loggedBadPosition_ = false, loggedBadTilt_ = false, loggedBadAxis_ = false;
};

}  // namespace engine
