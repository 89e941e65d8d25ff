// The frame, top to bottom. One thread runs all of it.
#include "engine/core/scene.h"

namespace engine {

void Scene::runFrame(double unscaledSeconds) {
    clock_.beginFrame(unscaledSeconds);

    for (auto& system : systems_) system->pollInput();

    int steps = 0;
    while (clock_.physicsStepDue()) {
        if (++steps > kMaxPhysicsStepsPerFrame) {
            clock_.dropPhysicsBacklog();
            break;
        }
        clock_.beginPhysicsStep();
        for (auto& system : systems_) system->physicsStep(clock_.physicsStep());
        runPhysicsHooks();
        for (auto& system : systems_) system->afterPhysicsStep();
        clock_.endPhysicsStep();
    }

    runFrameHooks();

    scheduler_.runDue();
    routines_.resumeDue();
    routines_.resumeEndOfFrame();

    flushDestroys();
    if (loadRequested_) load();

    for (auto& system : systems_) system->render();
}

}  // namespace engine
