#pragma once
// An engine service that takes part in the frame (physics world, input, renderer). The scene calls
// each phase on every system in the order they were added.
namespace engine {

class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void pollInput() {}                     // frame start
    virtual void physicsStep(float /*seconds*/) {}  // before the components' physics-step hooks
    virtual void afterPhysicsStep() {}              // contact and trigger reports of the step
    virtual void render() {}                        // after destroys; visibility reports, drawing
};

}  // namespace engine
