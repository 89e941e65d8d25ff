// Frame-loop costs. Targets on the project's 2-core machines: one frame with 10,000 trivial components
// <= 0.3 ms; resuming 10,000 routines <= 1 ms.
#include <benchmark/benchmark.h>

#include "engine/core/scene.h"

namespace {

using namespace engine;

struct Trivial : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
};

// One whole frame (no physics step is due: the frame time is below the step) with N components.
void BM_FrameHooks(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) scene.createObject("c").add<Trivial>();
    scene.runFrame(0.001);  // starts them
    for (auto _ : state) scene.runFrame(0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["target_ms"] = 0.3;
}
BENCHMARK(BM_FrameHooks)->Arg(10000)->Unit(benchmark::kMillisecond);

struct Sleeper : Component {
    Routine Loop() {
        for (;;) co_await NextFrame{};
    }
};

// One frame in which N routines wake from a next-frame wait and go back to sleep.
void BM_ResumeRoutines(benchmark::State& state) {
    Scene scene;
    Sleeper& sleeper = scene.createObject("s").add<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) sleeper.startRoutine(sleeper.Loop());
    scene.runFrame(0);
    for (auto _ : state) scene.runFrame(0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_ResumeRoutines)->Arg(10000)->Unit(benchmark::kMillisecond);

// N routines all waiting for seconds that have not passed: the cost of a frame that resumes none.
void BM_WaitingRoutines(benchmark::State& state) {
    Scene scene;
    struct Waiter : Component {
        Routine Wait() { co_await WaitSeconds{1e9}; }
    };
    Waiter& waiter = scene.createObject("w").add<Waiter>();
    for (int i = 0; i < state.range(0); ++i) waiter.startRoutine(waiter.Wait());
    for (auto _ : state) scene.runFrame(0);
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMillisecond);

// N repeating calls due every frame: a frame that runs all of them.
void BM_ScheduledCalls(benchmark::State& state) {
    Scene scene;
    Trivial& owner = scene.createObject("o").add<Trivial>();
    int calls = 0;
    for (int i = 0; i < state.range(0); ++i) owner.callRepeating("Tick", 0.01, 0.01, [&calls] { ++calls; });
    for (auto _ : state) scene.runFrame(0.01);
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScheduledCalls)->Arg(10000)->Unit(benchmark::kMillisecond);

// N pending calls none of which is due: the per-frame cost of a long timer list.
void BM_PendingCalls(benchmark::State& state) {
    Scene scene;
    Trivial& owner = scene.createObject("o").add<Trivial>();
    for (int i = 0; i < state.range(0); ++i) owner.callLater("Later", 1e6 + i, [] {});
    for (auto _ : state) scene.runFrame(0.01);
}
BENCHMARK(BM_PendingCalls)->Arg(10000)->Unit(benchmark::kMillisecond);

// Copying a five-part template and destroying it again.
void BM_CopyAndDestroy(benchmark::State& state) {
    Scene scene;
    ObjectTemplate car("Car", [](SceneObject& root) {
        root.add<Trivial>();
        for (int i = 0; i < 4; ++i) root.scene().createObject("Wheel", &root.transform()).add<Trivial>();
    });
    for (auto _ : state) {
        Ref<SceneObject> copy = scene.copy(car, {1, 2, 3}, identityRotation());
        scene.destroyNow(*copy);
    }
}
BENCHMARK(BM_CopyAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
