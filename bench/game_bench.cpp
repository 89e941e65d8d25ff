// The whole game headless: one frame of play with 150 vehicles (frame hooks, physics, traffic,
// visibility, UI; no GPU), start-up to the main menu, and the peak memory of an hour of scripted play
// (missions, respawns, the garage, rewarded videos and interstitials, refills).
#include <benchmark/benchmark.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif
#include <sys/resource.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/canvas_handler.h"
#include "kits/motorbike_controller.h"
#include "scene/game_scene.h"
#include "traffic/traffic_lane_manager.h"

namespace {

using game::canvas_handler;

// A data folder of the bench's own, removed afterwards.
struct ScratchFolder {
    ScratchFolder() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("rideout-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// A game run in this process on a fresh data folder, at the main menu after its first frame.
struct Game {
    explicit Game(double frameSeconds = 1.0 / 60) : frame(frameSeconds) {
        engine::Log::setEcho(false);
        engine::SoundMixer::useNullBackend();
        engine::Runtime::Options options;
        options.dataDir = data.path;
        options.seed = 11;
        options.frameSeconds = frameSeconds;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->scene().setLoader([](engine::Scene& s) { scene::loadGameScene(s, {}); });
        runtime->scene().load();
        step();
    }
    void step() { runtime->scene().runFrame(frame); }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / frame)); i < n; ++i) step();
    }
    canvas_handler& ch() { return *canvas_handler::instance; }
    bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInTree(); }

    // Play, through the loading cover, riding.
    void startPlay() {
        ch().Play();
        seconds(2.1);
        ch().Accelration(0.7f);
    }
    // Keeps the run going: refills an empty tank, rides on.
    void keepRiding() {
        canvas_handler& c = ch();
        if (shown(c.fuelEndPanel) && c.fuelEndPanel->transform().child(1)->object().activeOwn()) {
            c.OnClickFuelFill();
            c.Accelration(0.7f);
        }
    }
    // Back to where play started, so a long run keeps riding the same streets.
    void backToStart() {
        canvas_handler& c = ch();
        if (kits::MotorbikeController* bike = c.bikeControl.get()) {
            bike->teleport(c.position_to_creat->position(), engine::identityRotation());
        }
        c.Accelration(0.7f);
    }

    double frame;
    ScratchFolder data;
    std::unique_ptr<engine::Runtime> runtime;
};

void BM_FrameOfPlayWith150Vehicles(benchmark::State& state) {
    Game game;
    game.startPlay();
    game.seconds(3);
    int frames = 0;
    for (auto _ : state) {
        game.step();
        if (++frames % 600 == 0) {
            state.PauseTiming();
            game.keepRiding();
            game.backToStart();
            state.ResumeTiming();
        }
    }
    state.counters["vehicles"] = traffic::TrafficLaneManager::Instance->TotalAIVehicles;
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_FrameOfPlayWith150Vehicles)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_StartUpToTheMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.shown(game.ch().MainMenuPanel)) state.SkipWithError("the main menu is not shown");
    }
    state.counters["target_ms"] = 500;
}
BENCHMARK(BM_StartUpToTheMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory of the process so far, in megabytes; in WebAssembly the heap's size, which only
// grows.
double peakMegabytes() {
#ifdef __EMSCRIPTEN__
    return static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}

// An hour of game time in five-minute rounds: free riding with refills, a mission completed, a fall
// into the river, the garage browsed, a rewarded video for fuel, and the interstitials the pacing shows.
void BM_PeakMemoryOverAnHourOfPlay(benchmark::State& state) {
    for (auto _ : state) {
        Game game(1.0 / 30);
        game.startPlay();
        constexpr int kRounds = 12;
        for (int round = 0; round < kRounds; ++round) {
            canvas_handler& c = game.ch();
            game.backToStart();
            // Riding, then a mission from its marker through Go to its end.
            for (int s = 0; s < 150; ++s) {
                game.seconds(1);
                game.keepRiding();
            }
            c.ActiveMissionAssignPanel(round % 15);
            game.seconds(7.1);
            c.Go();
            game.seconds(20);
            c.MissionComplete();
            game.seconds(5);
            c.Continue();
            // The river, the garage, a video for the extra tank.
            c.DroppedIntoWater();
            game.seconds(3);
            c.OnClickGarage();
            for (int k = 0; k < 6; ++k) {
                c.Next();
                game.seconds(1);
            }
            c.CloseGarage();
            c.WatchVideoAdForFreeFuel();
            game.seconds(20);
            for (int s = 0; s < 90; ++s) {
                game.seconds(1);
                game.keepRiding();
            }
        }
        state.counters["game_minutes"] = game.runtime->scene().clock().gameTime() / 60;
    }
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["target_mb"] = 150;
}
BENCHMARK(BM_PeakMemoryOverAnHourOfPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
