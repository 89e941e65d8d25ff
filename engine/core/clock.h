#pragma once
// The game clock. Game time advances by frame time x game speed; physics steps are 0.02 s of game
// time. At game speed 0 the frame time is 0 and no physics step runs, but frames (and their hooks) go on.
#include <cstdint>

namespace engine {

class Clock {
  public:
    static constexpr double kPhysicsStep = 0.02;        // seconds of game time
    static constexpr double kMaxFrameTime = 1.0 / 3.0;  // seconds; longer frames (a stall) are cut to this
    static constexpr double kEpsilon = 1e-7;            // seconds; 60 frames of 1/60 s reach 1 s exactly

    double gameTime() const { return gameTime_; }        // seconds since the scene began
    double realTime() const { return realTime_; }        // seconds, ignores game speed
    double physicsTime() const { return physicsTime_; }  // game time the physics steps have reached
    // The time of the current frame, or of the current physics step inside a physics step; game time.
    float delta() const { return static_cast<float>(inPhysicsStep_ ? kPhysicsStep : frameDelta_); }
    float frameDelta() const { return static_cast<float>(frameDelta_); }
    float realDelta() const { return static_cast<float>(realDelta_); }
    float physicsStep() const { return static_cast<float>(kPhysicsStep); }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    std::uint64_t frameNumber() const { return frameNumber_; }  // frames begun; 0 before the first

    float speed() const { return speed_; }
    // 0 pauses; negative or non-finite values are refused with an error log line.
    void setSpeed(float speed);

    // Frame loop only.
    void beginFrame(double unscaledSeconds);
    bool physicsStepDue() const { return physicsTime_ + kPhysicsStep <= gameTime_ + kEpsilon; }
    void beginPhysicsStep();
    void endPhysicsStep() { inPhysicsStep_ = false; }
    void dropPhysicsBacklog() { physicsTime_ = gameTime_; }

  private:
    double gameTime_ = 0;
    double realTime_ = 0;
    double physicsTime_ = 0;
    double frameDelta_ = 0;
    double realDelta_ = 0;
    float speed_ = 1;
    bool inPhysicsStep_ = false;
    std::uint64_t frameNumber_ = 0;
};

}  // namespace engine
