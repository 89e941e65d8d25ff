#pragma once
// Advances the game by frames for the automation console: the headless runner steps at once with a
// fixed frame time; the window runner (later) steps its real frames.
namespace engine {

class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    virtual void advanceFrame() = 0;
    virtual double frameSeconds() const = 0;  // unscaled seconds one frame stands for
    // Like advanceFrame, but takes at least a frame of wall time: for waits on real I/O.
    virtual void advanceFramePaced() = 0;
};

}  // namespace engine
