// City traffic costs, on the generated city with the monitored point riding its loop at 15 m/s.
// Targets: the traffic's whole work of a frame (the manager's frame step and its physics-step part:
// lane movement, level of detail, road alignment with its rays, placing the bodies) <= 0.15 ms for
// 150 vehicles on a 7 x 7 grid and <= 2 ms for 10,000 on a 50 x 50 grid (about 7 vehicles per lane-km),
// with the whole process <= 400 MB at its peak; filling the city to 150 vehicles <= 10 ms; a rejoin
// path's build <= 0.05 ms in any one frame per vehicle. The engine's own share of such a frame (the
// physics world step with that many kinematic bodies, the scene's hook loop over every component) is
// measured beside it and reported apart.
// The whole frame, everything the traffic runner does per frame (engine, traffic, the runner's own
// bookkeeping and report), is measured too: <= 0.3 ms for 150 vehicles on the 7 x 7 city with two
// knocks a second, <= 2.5 ms (250 ns per vehicle) for 10,000 on 50 x 50, and <= 40 ms with the whole
// process <= 3 GB for 100,000 on 158 x 158.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

#include "city/city_builder.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/visibility_system.h"
#include "tools/trafficsim/sim_run.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr float kRideSpeed = 15;  // metres per second

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A city with traffic running round the monitored point, and the frame loop written out so that the
// traffic's part and the engine's parts are timed apart (in the order of Scene::runFrame; the other
// components' hooks are left out here and measured by BM_SceneHookLoop).
struct TrafficCity {
    TrafficCity(int grid, int vehicles, bool navigation,
                traffic::ActionWhenHit hit = traffic::ActionWhenHit::NothingIgnoreCollisions) {
        engine::Log::setEcho(false);
        engine::SoundMixer::useNullBackend();
        engine::Random::seed(1);
        city::CityOptions options;
        options.junctionsX = options.junctionsZ = grid;
        options.buildNavigation = navigation;
        city = city::buildCity(scene, options);
        manager = city.manager.get();
        manager->TrafficActionWhenHit = hit;
        manager->SetActiveMap(0);
        manager->AddMonitoredTransform(city.monitoredPoint->transform());
        fill(vehicles);
    }

    // Spawns as the game does; the attempts it took.
    long long fill(int vehicles) {
        long long attempts = 0;
        while (manager->TotalAIVehicles < vehicles && attempts < 100000LL + 50LL * vehicles) {
            manager->SpawnRandomTrafficVehicle(-1, -1);
            ++attempts;
        }
        return attempts;
    }

    struct FrameTimes {
        Clock::duration traffic{}, physics{}, routines{}, visibility{};
    };

    FrameTimes frame() {
        FrameTimes t;
        engine::Clock& clock = scene.clock();
        clock.beginFrame(kFrame);
        ridden += kRideSpeed * kFrame;
        city.monitoredPoint->transform().setPosition(city.loop->at(static_cast<float>(ridden)));
        engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene);
        auto start = Clock::now();
        world.pollInput();  // notes the moves the last frame made
        t.physics += Clock::now() - start;
        while (clock.physicsStepDue()) {
            clock.beginPhysicsStep();
            auto a = Clock::now();
            world.physicsStep(clock.physicsStep());
            auto b = Clock::now();
            manager->onPhysicsStep();
            auto c = Clock::now();
            world.afterPhysicsStep();
            auto d = Clock::now();
            clock.endPhysicsStep();
            t.physics += (b - a) + (d - c);
            t.traffic += c - b;
        }
        auto a = Clock::now();
        manager->onFrame();
        auto b = Clock::now();
        scene.scheduler().runDue();
        scene.routines().resumeDue();
        scene.routines().resumeEndOfFrame();
        auto c = Clock::now();
        scene.flushDestroys();
        auto d = Clock::now();
        engine::VisibilitySystem::of(scene).update();  // the render phase's visibility reports
        t.visibility = Clock::now() - d;
        t.traffic += b - a;
        t.routines = c - b;
        return t;
    }

    engine::Scene scene;
    city::City city;
    traffic::TrafficLaneManager* manager = nullptr;
    double ridden = 0;
};

int gridFor(int vehicles) {
    return vehicles <= 150 ? 7 : vehicles <= 1000 ? 16 : 50;
}

void BM_TrafficFrame(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    TrafficCity city(gridFor(vehicles), vehicles, false);
    for (int i = 0; i < 120; ++i) city.frame();  // the level of detail settles
    Clock::duration physics{}, visibility{};
    for (auto _ : state) {
        const auto t = city.frame();
        state.SetIterationTime(seconds(t.traffic));
        physics += t.physics;
        visibility += t.visibility;
    }
    state.counters["vehicles"] = city.manager->TotalAIVehicles;
    state.counters["near_modes_0_2"] =
        city.manager->CalcMode0Count + city.manager->CalcMode1Count + city.manager->CalcMode2Count;
    state.counters["engine_physics_ms"] = seconds(physics) * 1e3 / static_cast<double>(state.iterations());
    state.counters["engine_visibility_ms"] =
        seconds(visibility) * 1e3 / static_cast<double>(state.iterations());
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["target_ms"] = vehicles <= 150 ? 0.15 : 2.0;
    if (vehicles >= 10000) state.counters["target_peak_mb"] = 400;
}
BENCHMARK(BM_TrafficFrame)->Arg(150)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The engine's hook loop over every component of the same scene, the manager left out: what any frame
// costs the engine whatever the traffic does.
void BM_SceneHookLoop(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    TrafficCity city(gridFor(vehicles), vehicles, false);
    city.manager->setEnabled(false);
    for (auto _ : state) {
        city.scene.runPhysicsHooks();
        city.scene.runFrameHooks();
    }
    state.counters["objects"] = static_cast<double>(city.scene.objectCount());
    state.counters["vehicles"] = city.manager->TotalAIVehicles;
}
BENCHMARK(BM_SceneHookLoop)->Arg(150)->Arg(10000)->Unit(benchmark::kMillisecond);

// The runner's whole frame, as `rideout-trafficsim --grid G --vehicles N` runs it from its first frame
// (150 vehicles with `--knock 2 --hit SmartAIDynamicallyRejoin`), its report going to /dev/null: 600 s
// of game time for 150 vehicles, 30 s for 10,000, 5 s for 100,000.
void BM_WholeFrame(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    trafficsim::SimOptions options;
    options.vehicles = vehicles;
    options.grid = vehicles <= 150 ? 7 : vehicles <= 10000 ? 50 : 158;
    options.seconds = 1e6;
    options.report = "/dev/null";
    if (vehicles <= 150) {
        options.knock = 2;
        options.hit = traffic::ActionWhenHit::SmartAIDynamicallyRejoin;
    }
    std::ostringstream errors;
    trafficsim::SimRun run(options, errors);
    if (run.status() != 0 || run.manager().TotalAIVehicles < vehicles) {
        state.SkipWithError(("the run could not start: " + errors.str()).c_str());
        return;
    }
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        run.frame();
        const auto spent = Clock::now() - start;
        total += spent;
        state.SetIterationTime(seconds(spent));
    }
    state.counters["vehicles"] = run.manager().TotalAIVehicles;
    state.counters["ns_per_vehicle_frame"] =
        seconds(total) * 1e9 / (static_cast<double>(state.iterations()) * vehicles);
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["target_ms"] = vehicles <= 150 ? 0.3 : vehicles <= 10000 ? 2.5 : 40;
    if (vehicles > 10000) state.counters["target_peak_mb"] = 3072;
}
BENCHMARK(BM_WholeFrame)->Arg(150)->Iterations(36000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrame)->Arg(10000)->Iterations(1800)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrame)->Arg(100000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Filling the 7 x 7 city to 150 vehicles round the monitored point, as play begins.
void BM_FillTo150(benchmark::State& state) {
    long long attempts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto city = std::make_unique<TrafficCity>(7, 0, false);
        state.ResumeTiming();
        attempts = city->fill(150);
        benchmark::DoNotOptimize(city->manager->TotalAIVehicles);
        state.PauseTiming();
        city.reset();
        state.ResumeTiming();
    }
    state.counters["attempts"] = static_cast<double>(attempts);
    state.counters["target_ms"] = 10;
}
BENCHMARK(BM_FillTo150)->Iterations(10)->Unit(benchmark::kMillisecond);

// One vehicle near the monitored point knocked off its lane under SmartAIDynamicallyRejoin: its rejoin
// path is built over many frames; the figure is the heaviest frame of that build (the routines' share
// of the frame, where the build runs).
void BM_RejoinPathBuild(benchmark::State& state) {
    double heaviest = 0;
    int frames = 0, published = 0;
    for (auto _ : state) {
        TrafficCity city(7, 150, true, traffic::ActionWhenHit::SmartAIDynamicallyRejoin);
        for (int i = 0; i < 60; ++i) city.frame();
        traffic::AICarHandler* knocked = nullptr;
        float nearest = 1e9f;
        const engine::Vec3 at = city.city.monitoredPoint->transform().position();
        for (const auto& car : city.manager->CarObjects) {
            const float d = glm::distance(car->VehicleObj->transform().position(), at);
            if (car->IsOnRoad && d < nearest) {
                nearest = d;
                knocked = car->CarHandler.get();
            }
        }
        if (!knocked) {
            state.SkipWithError("no vehicle to knock");
            return;
        }
        knocked->DebugBringOffRoad();
        Clock::duration worst{};
        frames = 0;
        for (int i = 0; i < 60 * 12 && !knocked->PathData.HasPathGenerated; ++i, ++frames) {
            worst = std::max(worst, city.frame().routines);
        }
        published += knocked->PathData.HasPathGenerated ? 1 : 0;
        heaviest = std::max(heaviest, seconds(worst));
        state.SetIterationTime(seconds(worst));
    }
    state.counters["frames_to_publish"] = frames;
    state.counters["published"] = published;
    state.counters["heaviest_frame_ms"] = heaviest * 1e3;
    state.counters["target_ms"] = 0.05;
}
BENCHMARK(BM_RejoinPathBuild)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
