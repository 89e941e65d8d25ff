// The ride's costs, on the dressed city with 150 traffic vehicles and the bike ridden round a block by a
// scripted rider. Targets: a whole headless frame (input, physics steps, every component's hooks with
// the traffic's, delayed calls and routines, visibility, the UI's layout; no GPU) <= 1 ms; the CPU side
// of a drawn frame (the frame, picking and batching what the camera sees, the UI's draw list) <= 2 ms
// with <= 60 draw calls in the full drawn frame; building the ride to its first frame <= 500 ms; the
// process's peak memory <= 150 MB. Beside them, for comparison, the landed benchmarks: the traffic's
// frame (rideout-bench-traffic) and the synthetic city frame (rideout-bench-render).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics_tier.h"
#include "bench/offscreen_bench.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "kits/motorbike_controller.h"
#include "ride/ride_scene.h"
#include "ride/route_rider.h"
#include "traffic/traffic_lane_manager.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

engine::Runtime::Options runtimeOptions() {
    engine::Runtime::Options o;
    o.dataDir = std::filesystem::temp_directory_path() / "rideout-ride-bench";
    o.seed = 1;
    return o;
}

// The game's headless run (the runtime with its input, UI and visibility systems) on the ride, with the
// rider on the bike; `warmFrames` frames run before the figures are taken.
struct Ride {
    explicit Ride(int warmFrames = 120) {
        engine::Log::setEcho(false);
        engine::SoundMixer::useNullBackend();
        runtime.scene().setLoader([this](engine::Scene& s) {
            ride::RideOptions options;
            options.promo = false;  // its banners come from file fetches; the UI's cost is the canvas
            world = ride::buildRideWorld(s, options);
        });
        runtime.scene().load();
        runtime.driver().advanceFrame();  // play starts
        auto& rider = runtime.scene().createObject("Rider").add<ride::RouteRider>();
        rider.bike = world->bikeControl;
        rider.route = ride::blockRoute(*world->city.layout, 1, 1);
        world->bikeControl->teleport(rider.route.front() + engine::Vec3(0, 0.4f, 0),
                                     glm::angleAxis(glm::radians(90.0f), engine::kUp));
        for (int i = 0; i < warmFrames; ++i) runtime.driver().advanceFrame();
    }
    engine::Runtime runtime{runtimeOptions()};
    ride::RideWorld* world = nullptr;
};

void BM_RideFrameHeadless(benchmark::State& state) {
    Ride ride;
    for (auto _ : state) ride.runtime.driver().advanceFrame();
    state.counters["vehicles"] = ride.world->city.manager->TotalAIVehicles;
    state.counters["objects"] = static_cast<double>(ride.runtime.scene().objectCount());
    state.counters["peak_mb"] = peakMegabytes();
    state.counters["target_ms"] = 1;
}
BENCHMARK(BM_RideFrameHeadless)->Unit(benchmark::kMillisecond);

// Building the whole ride (city, dressing, river, navigation mesh, bikes, garage) and its first frame
// (the bike spawned and the traffic filled round it).
void BM_RideStartUp(benchmark::State& state) {
    engine::Log::setEcho(false);
    engine::SoundMixer::useNullBackend();
    std::unique_ptr<engine::Runtime> runtime;
    for (auto _ : state) {
        state.PauseTiming();  // tearing the last one down is not start-up
        runtime.reset();
        state.ResumeTiming();
        runtime = std::make_unique<engine::Runtime>(runtimeOptions());
        runtime->scene().setLoader([](engine::Scene& s) {
            ride::RideOptions options;
            options.promo = false;
            ride::buildRideWorld(s, options);
        });
        runtime->scene().load();
        runtime->driver().advanceFrame();
    }
    state.counters["target_ms"] = 500;
}
BENCHMARK(BM_RideStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

// A drawn frame of the ride offscreen (EGL surfaceless): the benchmark's time is the CPU side up to
// the end of the GL submission; `llvmpipe_frame_ms` beside it is the whole frame up to glFinish (the
// driver's work too, llvmpipe's on a machine without a GPU). With the draw calls it took. Argument: the
// graphics tier (0 no shadows, as on a software renderer; 1 with the shadow pass, as headless
// screenshots draw).
void BM_RideDrawFrame(benchmark::State& state) {
    auto context = bench::offscreenOrSkip(state);
    if (!context) return;
    engine::GraphicsTier::set(static_cast<int>(state.range(0)));
    engine::FrameStats stats;
    double wholeSeconds = 0;
    {
        Ride ride;
        engine::FrameRenderer renderer;
        renderer.draw(ride.runtime.scene(), ride.runtime.ui());  // uploads meshes, textures, the font
        glFinish();
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            ride.runtime.driver().advanceFrame();
            renderer.advanceParticles(ride.runtime.scene(), 1.0f / 60);
            stats = renderer.draw(ride.runtime.scene(), ride.runtime.ui());
            const Clock::time_point submitted = Clock::now();
            glFinish();
            wholeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(std::chrono::duration<double>(submitted - start).count());
        }
    }
    engine::GraphicsTier::set(engine::GraphicsTier::kDefault);
    state.counters["llvmpipe_frame_ms"] = wholeSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = stats.drawCalls();
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["target_draw_calls"] = 60;
}
BENCHMARK(BM_RideDrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// The CPU side of that frame without the driver: the frame, picking and batching what the main camera
// sees, and the UI's draw list. On a GPU this is what a drawn frame costs the game's thread.
void BM_RideFrameCpu(benchmark::State& state) {
    auto context = bench::offscreenOrSkip(state);
    if (!context) return;
    Ride ride;
    ImGuiContext* imgui = ImGui::CreateContext();
    ImFont* font = ImGui::GetIO().Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    {
        engine::GpuTextureCache textures;
        engine::SceneRenderer renderer(textures);
        ImDrawList list(ImGui::GetDrawListSharedData());
        auto noTexture = [](const std::shared_ptr<engine::Texture>&) { return static_cast<void*>(nullptr); };
        renderer.prepare(ride.runtime.scene(), 1280, 720);  // uploads the meshes once
        for (auto _ : state) {
            ride.runtime.driver().advanceFrame();
            renderer.prepare(ride.runtime.scene(), 1280, 720);
            list._ResetForNewFrame();
            engine::buildUiDrawList(ride.runtime.ui(), list, *font, noTexture);
            benchmark::DoNotOptimize(list.VtxBuffer.Size);
        }
    }
    ImGui::DestroyContext(imgui);
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_RideFrameCpu)->Unit(benchmark::kMillisecond);

}  // namespace
