#pragma once
// Advances the game by frames for the automation console: the headless runner steps at once with a
// fixed frame time; the window runner (later) steps its real frames.
#include <atomic>

namespace engine {

class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    virtual void advanceFrame() = 0;
    virtual double frameSeconds() const = 0;  // unscaled seconds one frame stands for
    // Like advanceFrame, but takes at least a frame of wall time: for waits on real I/O.
    virtual void advanceFramePaced() = 0;
    // True when every frame stands for frameSeconds() (the headless and window runners' console frames);
    // false when frames take the real time between them (a page's animation frames).
    virtual bool fixedFrameTime() const { return true; }
    // Runs frames paced to wall time until the game quits or `stop` turns true. A page instead hands
    // its frames to the browser and returns at once.
    virtual void runRealTime(const std::atomic<bool>& stop);
};

}  // namespace engine
