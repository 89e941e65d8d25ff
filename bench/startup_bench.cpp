// Start-up of the game to its first frame of the main menu, headless, each in a fresh process: a first start
// on an empty data folder (the navigation mesh built and cached, the shipped banners drawn) and a later start
// on the folder the first one left. Target: a later start at most 0.1 s (1.0 G instructions under
// callgrind, counted apart: `valgrind --tool=callgrind rideout --headless --console`).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/canvas_handler.h"
#include "scene/game_scene.h"

namespace {

std::filesystem::path scratchFolder() {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("rideout-bench-startup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

// One start: the runtime, the game scene and its first frame; false when the menu is not up.
bool startGameHere(const std::filesystem::path& data) {
    engine::Runtime::Options options;
    options.dataDir = data;
    options.seed = 11;
    engine::Runtime runtime(options);
    runtime.scene().setLoader([](engine::Scene& s) { scene::loadGameScene(s, {}); });
    runtime.scene().load();
    runtime.scene().runFrame(1.0 / 60);
    const auto& menu = game::canvas_handler::instance->MainMenuPanel;
    return menu && menu->activeInTree();
}

// One start in a child process of its own, as a player's start is: nothing the game makes once per run
// (its sounds, sprites, textures) is left over from an earlier start.
bool startGame(const std::filesystem::path& data) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(startGameHere(data) ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Argument: 0 a first start on an empty folder, 1 a later start on a folder a first start made.
void BM_StartUpToTheMainMenu(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::SoundMixer::useNullBackend();
    const bool later = state.range(0) == 1;
    const std::filesystem::path kept = scratchFolder();
    if (later && !startGame(kept)) state.SkipWithError("the main menu is not shown");
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = later ? kept : scratchFolder();
        state.ResumeTiming();
        if (!startGame(data)) state.SkipWithError("the main menu is not shown");
        state.PauseTiming();
        std::error_code ignored;
        if (!later) std::filesystem::remove_all(data, ignored);
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
    state.counters["target_ms"] = later ? 100 : 0;
}
BENCHMARK(BM_StartUpToTheMainMenu)
    ->ArgName("later")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
