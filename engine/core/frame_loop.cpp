// The frame, top to bottom. One thread runs all of it.
#include "engine/core/scene.h"

namespace engine {

template <class Phase>
void Scene::forEachSystem(Phase phase) {
    // By index: a phase may add a system (the first renderer made in a hook adds the visibility one).
    for (std::size_t i = 0; i < systems_.size(); ++i) phase(*systems_[i]);
}

void Scene::runFrame(double unscaledSeconds) {
    clock_.beginFrame(unscaledSeconds);

    forEachSystem([](FrameSystem& s) { s.pollInput(); });

    int steps = 0;
    while (clock_.physicsStepDue()) {
        if (++steps > kMaxPhysicsStepsPerFrame) {
            clock_.dropPhysicsBacklog();
            break;
        }
        clock_.beginPhysicsStep();
        forEachSystem([this](FrameSystem& s) { s.physicsStep(clock_.physicsStep()); });
        runPhysicsHooks();
        forEachSystem([](FrameSystem& s) { s.afterPhysicsStep(); });
        clock_.endPhysicsStep();
    }

    runFrameHooks();

    scheduler_.runDue();
    routines_.resumeDue();
    routines_.resumeEndOfFrame();

    flushDestroys();
    if (loadRequested_) load();

    forEachSystem([](FrameSystem& s) { s.render(); });
}

}  // namespace engine
