// The whole game as a player meets it. Play: the bike ridden round the block farthest from every
// mission marker with the HUD up (minimap included), timed frame by frame, so the mean and the 99th
// percentile cover every frame, the minimap's redraws among them. Drawn play: the same ride drawn
// offscreen in the game scene, its CPU side and, apart, the whole frame up to glFinish (on a machine
// without a GPU that is llvmpipe's time), with the game scene's draw calls. Start-up to the main menu,
// and the peak memory of an hour of scripted play (missions, respawns, the garage, rewarded videos and
// interstitials, refills).
//
// Flags of its own (before Google Benchmark's): `--traffic N` rides the play benchmarks with N traffic
// vehicles only (default: 150 and 1,924, the game city's most; the fill stops where the city has no
// more room); `--frames N` times N frames of each play benchmark instead of 3 s of them.
//
// Instruction counts of the timed frames alone (repeatable on a shared machine):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*timedPlayFrame*'
//       build/release/bench/rideout-bench-game --benchmark_filter='BM_FrameOfPlay/150'
// (one command line), then divide the instructions by the frames the run printed.
#include <benchmark/benchmark.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <imgui.h>
#endif
#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "city/city_layout.h"
#ifndef __EMSCRIPTEN__
#include "engine/app/frame_renderer.h"
#endif
#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/graphics_tier.h"
#ifndef __EMSCRIPTEN__
#include "bench/offscreen_bench.h"
#include "engine/render/gl_api.h"
#include "engine/render/offscreen_context.h"
#endif
#include "engine/render/scene_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "game/canvas_handler.h"
#include "kits/motorbike_controller.h"
#include "ride/ride_scene.h"
#include "ride/route_rider.h"
#include "scene/game_scene.h"
#include "traffic/traffic_lane_manager.h"

namespace {

using game::canvas_handler;
using Clock = std::chrono::steady_clock;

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
    bench::ScratchFolder data{"rideout-bench-game"};
    std::unique_ptr<engine::Runtime> runtime;
};

// The traffic topped up to `vehicles` the way the game fills it (more than the game's own 150 needs
// the room of the whole city; the fill stops when a long run of spawns finds none).
void fillTraffic(int vehicles) {
    traffic::TrafficLaneManager* traffic = traffic::TrafficLaneManager::Instance.get();
    if (!traffic) return;
    for (int fruitless = 0; traffic->TotalAIVehicles < vehicles && fruitless < 1000;) {
        const int before = traffic->TotalAIVehicles;
        traffic->SpawnRandomTrafficVehicle(-1, -1);
        fruitless = traffic->TotalAIVehicles > before ? 0 : fruitless + 1;
    }
}

float distanceToSegment(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const engine::Vec2 uv = v - u;
    const float t = std::clamp(glm::dot(q - u, uv) / std::max(glm::dot(uv, uv), 1e-6f), 0.0f, 1.0f);
    return glm::distance(q, u + uv * t);
}

// The block route (dry land only) whose nearest mission marker is farthest away.
std::vector<engine::Vec3> quietRoute(engine::Scene& scene, const canvas_handler& c) {
    const city::CityLayout& layout = *scene.find("Ride", true)->get<ride::RideDirector>()->world.city.layout;
    std::vector<engine::Vec3> markers;
    if (c.MissionAssignObj) {
        for (const engine::Transform* marker : c.MissionAssignObj->transform().children())
            markers.push_back(marker->position());
    }
    std::vector<engine::Vec3> best;
    float bestClearance = -1;
    for (int z = 0; z + 1 < layout.junctionsZ(); ++z) {
        for (int x = 0; x + 1 < layout.junctionsX(); ++x) {
            const float south = layout.junction(layout.junctionIndex(x, z)).z;
            const float north = layout.junction(layout.junctionIndex(x, z + 1)).z;
            if (layout.river() && south < layout.riverMiddleZ() && layout.riverMiddleZ() < north) continue;
            std::vector<engine::Vec3> route = ride::blockRoute(layout, x, z);
            float clearance = std::numeric_limits<float>::max();
            for (std::size_t i = 0; i < route.size(); ++i) {
                for (const engine::Vec3& m : markers)
                    clearance =
                        std::min(clearance, distanceToSegment(m, route[i], route[(i + 1) % route.size()]));
            }
            if (clearance > bestClearance) {
                bestClearance = clearance;
                best = std::move(route);
            }
        }
    }
    return best;
}

// Play started, the traffic at `vehicles`, a rider taking the bike round the quiet block, a few seconds
// ridden so the traffic and the minimap have settled.
struct QuietRide {
    explicit QuietRide(int vehicles) {
        game.startPlay();
        fillTraffic(vehicles);
        engine::Scene& scene = game.runtime->scene();
        canvas_handler& c = game.ch();
        auto& rider = scene.createObject("BenchRider").add<ride::RouteRider>();
        rider.bike = c.bikeControl;
        rider.route = quietRoute(scene, c);
        c.bikeControl->teleport(rider.route.front() + engine::Vec3(0, 0.4f, 0),
                                glm::angleAxis(glm::radians(90.0f), engine::kUp));
        game.seconds(3);
    }
    // Untimed upkeep between frames: a full tank, so the refill screen never covers the HUD.
    void upkeep() {
        canvas_handler& c = game.ch();
        if (c.CountForFuel < canvas_handler::kFuelTicksPerTank / 2) {
            c.CountForFuel = canvas_handler::kFuelTicksPerTank;
            if (c.fill_Image) c.fill_Image->setFillLevel(1);
        }
    }
    // The HUD with its minimap up, no mission on: what the benchmark means to time.
    bool hudUp() {
        canvas_handler& c = game.ch();
        return game.shown(c.GamePlay) && game.shown(c.MiniMap) && !game.shown(c.MissionAssignPanel);
    }
    Game game;
};

// Frame times of a run, in milliseconds; the counters say what a player's frames cost.
struct FrameTimes {
    std::vector<double> ms;
    void add(Clock::duration d) { ms.push_back(std::chrono::duration<double, std::milli>(d).count()); }
    void report(benchmark::State& state, const char* prefix) {
        if (ms.empty()) return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double m : sorted) sum += m;
        const auto at = [&](double share) {
            return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))];
        };
        const std::string p(prefix);
        state.counters[p + "mean_ms"] = sum / static_cast<double>(sorted.size());
        state.counters[p + "p99_ms"] = at(0.99);
        state.counters[p + "max_ms"] = sorted.back();
    }
};

// One timed frame of play: a function of its own, so callgrind can count it alone.
[[gnu::noinline]] void timedPlayFrame(Game& game) {
    game.step();
}

void BM_FrameOfPlay(benchmark::State& state) {
    const int vehicles = static_cast<int>(state.range(0));
    QuietRide ride(vehicles);
    FrameTimes times;
    int hudFrames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        timedPlayFrame(ride.game);
        const Clock::duration took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        times.add(took);
        if (ride.hudUp()) ++hudFrames;
        ride.upkeep();
    }
    times.report(state, "");
    state.counters["hud_up_share"] = static_cast<double>(hudFrames) / static_cast<double>(times.ms.size());
    state.counters["vehicles"] = traffic::TrafficLaneManager::Instance->TotalAIVehicles;
    state.counters["target_mean_ms"] = vehicles <= 150 ? 0.08 : 0.5;
    if (vehicles <= 150) state.counters["target_p99_ms"] = 0.15;
}

// The web build draws only in a page: its benchmarks are the headless ones.
#ifndef __EMSCRIPTEN__
// The same ride drawn offscreen, every frame: the CPU side (the frame, the particles, picking and
// submitting what the camera sees, the UI) as the benchmark's time, and the whole frame with glFinish
// (the driver's work; llvmpipe on a machine without a GPU) beside it. Argument: the graphics tier.
void BM_DrawnFrameOfPlay(benchmark::State& state) {
    auto context = bench::offscreenOrSkip(state);
    if (!context) return;
    engine::GraphicsTier::set(static_cast<int>(state.range(0)));
    engine::FrameStats stats;
    FrameTimes cpu, whole;
    {
        QuietRide ride(150);
        engine::UiSystem& ui = ride.game.runtime->ui();
        engine::Scene& scene = ride.game.runtime->scene();
        engine::FrameRenderer renderer;
        renderer.draw(scene, ui);  // uploads meshes, textures, the font
        glFinish();
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            ride.game.step();
            renderer.advanceParticles(scene, static_cast<float>(scene.clock().delta()));
            stats = renderer.draw(scene, ui);
            const Clock::time_point submitted = Clock::now();
            glFinish();
            const Clock::time_point finished = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(submitted - start).count());
            cpu.add(submitted - start);
            whole.add(finished - start);
            ride.upkeep();
        }
    }
    engine::GraphicsTier::set(engine::GraphicsTier::kDefault);
    cpu.report(state, "cpu_");
    whole.report(state, "llvmpipe_frame_");
    state.counters["draw_calls"] = stats.drawCalls();
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["particles"] = stats.scene.particles;
    state.counters["target_draw_calls"] = state.range(0) == 0 ? 40 : 60;
}

// The CPU side of a drawn frame of play without the driver: the frame, the particles, picking and
// batching what the main camera sees, and the UI's draw list. On a GPU this is what a frame costs the
// game's thread.
[[gnu::noinline]] void timedCpuFrame(Game& game, engine::ParticleSimulator& particles,
                                     engine::SceneRenderer& renderer, ImDrawList& list, ImFont& font) {
    engine::Scene& scene = game.runtime->scene();
    game.step();
    particles.step(scene, static_cast<float>(scene.clock().delta()));
    renderer.prepare(scene, 1280, 720);
    list._ResetForNewFrame();
    auto noTexture = [](const std::shared_ptr<engine::Texture>&) { return static_cast<void*>(nullptr); };
    engine::buildUiDrawList(game.runtime->ui(), list, font, noTexture);
    benchmark::DoNotOptimize(list.VtxBuffer.Size);
}

void BM_FrameOfPlayCpu(benchmark::State& state) {
    auto context = bench::offscreenOrSkip(state);
    if (!context) return;
    QuietRide ride(150);
    ImGuiContext* imgui = ImGui::CreateContext();
    ImFont* font = ImGui::GetIO().Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    FrameTimes times;
    {
        engine::GpuTextureCache textures;
        engine::SceneRenderer renderer(textures);
        engine::ParticleSimulator particles;
        ImDrawList list(ImGui::GetDrawListSharedData());
        renderer.prepare(ride.game.runtime->scene(), 1280, 720);  // uploads the meshes once
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            timedCpuFrame(ride.game, particles, renderer, list, *font);
            const Clock::duration took = Clock::now() - start;
            state.SetIterationTime(std::chrono::duration<double>(took).count());
            times.add(took);
            ride.upkeep();
        }
        state.counters["particles"] = static_cast<double>(particles.particleCount());
    }
    ImGui::DestroyContext(imgui);
    times.report(state, "");
    state.counters["target_ms"] = 0.25;
}

#endif

void BM_StartUpToTheMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.shown(game.ch().MainMenuPanel)) state.SkipWithError("the main menu is not shown");
    }
    state.counters["target_ms"] = 500;
}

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

// Every `FLAG N` out of the arguments (removed, so Google Benchmark does not see them); empty when
// absent. A bad value ends the program with code 2.
std::vector<int> countsOf(const char* flag, int& argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0) continue;
        char* end = nullptr;
        const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
        if (i + 1 >= argc || *end != '\0' || n < 0 || n > 100000) {
            std::fprintf(stderr, "rideout-bench-game: %s needs a count from 0 to 100000\n", flag);
            std::exit(2);
        }
        counts.push_back(static_cast<int>(n));
        std::copy(argv + i + 2, argv + argc, argv + i);
        argc -= 2;
        --i;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> vehicles = countsOf("--traffic", argc, argv);
    if (vehicles.empty()) vehicles = {150, 1924};
    const std::vector<int> frames = countsOf("--frames", argc, argv);
    const auto length = [&](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        if (frames.empty()) {
            b->MinTime(3);
        } else {
            b->Iterations(std::max(1, frames.back()));
        }
    };
    auto* play = benchmark::RegisterBenchmark("BM_FrameOfPlay", BM_FrameOfPlay);
    for (int n : vehicles) play->Arg(n);
    length(play);
#ifndef __EMSCRIPTEN__
    length(benchmark::RegisterBenchmark("BM_FrameOfPlayCpu", BM_FrameOfPlayCpu));
    length(benchmark::RegisterBenchmark("BM_DrawnFrameOfPlay", BM_DrawnFrameOfPlay)->Arg(0)->Arg(1));
#endif
    benchmark::RegisterBenchmark("BM_StartUpToTheMainMenu", BM_StartUpToTheMainMenu)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("BM_PeakMemoryOverAnHourOfPlay", BM_PeakMemoryOverAnHourOfPlay)
        ->Unit(benchmark::kSecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
