// Draw calls of the game scene itself (scene::loadGameScene), drawn offscreen (EGL surfaceless): at the
// main menu and riding with the HUD up, at tier 0 (no shadows) and tier 1 (the shadow pass). Targets:
// at most 40 calls at tier 0 and 60 at tier 1. The time counters are the whole drawn frame (the game's
// frame and the GL submission, the software renderer's own work waited for outside the timing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/offscreen_bench.h"
#include "bench/scratch_folder.h"
#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_tier.h"
#include "engine/render/offscreen_context.h"
#include "game/canvas_handler.h"
#include "scene/game_scene.h"

namespace {

// The game on a data folder of its own (removed afterwards), at the main menu after its first frame.
struct DrawnGame {
    DrawnGame() {
        engine::Log::setEcho(false);
        engine::SoundMixer::useNullBackend();
        engine::Runtime::Options options;
        options.dataDir = folder.path;
        options.seed = 11;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->scene().setLoader([](engine::Scene& s) { scene::loadGameScene(s, {}); });
        runtime->scene().load();
        seconds(1.0 / 60);
    }
    void seconds(double s) {
        for (int i = 0, n = std::max(1, static_cast<int>(std::lround(s * 60))); i < n; ++i)
            runtime->scene().runFrame(1.0 / 60);
    }
    // Play, through the loading cover, riding up the first street.
    void ride() {
        game::canvas_handler::instance->Play();
        seconds(2.1);
        game::canvas_handler::instance->Accelration(0.7f);
        seconds(3);
    }
    bench::ScratchFolder folder{"rideout-bench-game-draw"};  // outlives the runtime
    std::unique_ptr<engine::Runtime> runtime;
};

// Arguments: the graphics tier; 0 at the main menu, 1 riding.
void BM_GameSceneDrawCalls(benchmark::State& state) {
    auto context = bench::offscreenOrSkip(state);
    if (!context) return;
    engine::GraphicsTier::set(static_cast<int>(state.range(0)));
    engine::FrameStats stats;
    {
        DrawnGame game;
        if (state.range(1) == 1) game.ride();
        engine::FrameRenderer renderer;
        renderer.draw(game.runtime->scene(), game.runtime->ui());  // uploads meshes, textures, the font
        glFinish();
        for (auto _ : state) {
            game.runtime->scene().runFrame(1.0 / 60);
            renderer.advanceParticles(game.runtime->scene(), 1.0f / 60);
            stats = renderer.draw(game.runtime->scene(), game.runtime->ui());
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    engine::GraphicsTier::set(engine::GraphicsTier::kDefault);
    state.counters["draw_calls"] = stats.drawCalls();
    state.counters["scene_calls"] = stats.scene.drawCalls;
    state.counters["ui_calls"] = stats.uiDrawCalls;
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["target_draw_calls"] = state.range(0) == 0 ? 40 : 60;
}
BENCHMARK(BM_GameSceneDrawCalls)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"tier", "riding"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
