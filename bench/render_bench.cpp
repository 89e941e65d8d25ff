// Drawing costs. Targets: a city-sized frame (2,000 static boxes, 150 moving vehicles of 5 parts, 20 UI
// elements) <= 2 ms of CPU time per frame and <= 60 draw calls; the visibility test of 5,000 renderers
// <= 0.5 ms. The GPU's own time is left out: each iteration waits for the GPU outside the timing, and
// the timed part is what the game's thread spends (frame hooks, visibility, batching, GL submission).
// Drawn offscreen (EGL surfaceless), so it runs on machines without a display.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/frame_renderer.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_tier.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/visibility_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// Drives its vehicle round a ring, as traffic on rails moves its bodies every frame.
struct RingDriver : Component {
    float radius = 100, angle = 0;  // metres, radians
    void onFrame() override {
        angle += 0.2f * time().delta();
        transform().setPosition({std::cos(angle) * radius, 0.6f, std::sin(angle) * radius + 100});
        transform().setEulerDegrees({0, -glm::degrees(angle), 0});
    }
};

void buildCity(Scene& scene) {
    SceneObject& eye = scene.createObject("MainCamera");
    Camera& camera = eye.add<Camera>();
    camera.isMain = true;
    camera.farPlane = 600;
    eye.transform().setPosition({0, 25, -60});
    eye.transform().lookAt({0, 0, 80});

    auto building = boxMesh({8, 12, 8});
    auto concrete = std::make_shared<Material>("Concrete", Color{0.7f, 0.7f, 0.72f, 1});
    for (int i = 0; i < 2000; ++i) {
        SceneObject& o = scene.createObject("Building");
        o.transform().setPosition(
            {static_cast<float>(i % 50) * 14 - 350, 6, static_cast<float>(i / 50) * 14});
        o.add<MeshVisual>(building, concrete);
    }

    auto body = boxMesh({1.8f, 1.2f, 4.2f});
    auto wheel = cylinderMesh(0.35f, 0.25f, 12);
    auto paint = std::make_shared<Material>("Paint", Color{0.8f, 0.2f, 0.2f, 1});
    auto rubber = std::make_shared<Material>("Rubber", Color{0.1f, 0.1f, 0.1f, 1});
    for (int i = 0; i < 150; ++i) {
        SceneObject& car = scene.createObject("Car");
        car.add<MeshVisual>(body, paint);
        auto& driver = car.add<RingDriver>();
        driver.radius = 40 + static_cast<float>(i % 10) * 8;
        driver.angle = static_cast<float>(i) * 0.7f;
        for (int w = 0; w < 4; ++w) {
            SceneObject& tyre = scene.createObject("Wheel", &car.transform());
            tyre.transform().setLocalPosition({w % 2 ? 0.9f : -0.9f, -0.4f, w < 2 ? 1.4f : -1.4f});
            tyre.transform().setLocalEulerDegrees({0, 0, 90});
            tyre.add<MeshVisual>(wheel, rubber);
        }
    }

    SceneObject& canvas = scene.createObject("Hud");
    canvas.add<Canvas>();
    for (int i = 0; i < 20; ++i) {
        SceneObject& o = scene.createObject("Element", &canvas.transform());
        UiRect& rect = o.add<UiRect>();
        rect.setAnchor({0, 1});
        rect.setPivot({0, 1});
        rect.setPosition({20 + static_cast<float>(i % 5) * 200, -20 - static_cast<float>(i / 5) * 60});
        rect.setSize({180, 50});
        if (i % 3 == 0) {
            o.add<TextLabel>("Label " + std::to_string(i)).setFontSize(24);
        } else if (i % 3 == 1) {
            Image& image = o.add<Image>();
            image.setFillStyle(FillStyle::Radial);
            image.setFillLevel(0.6f);
        } else {
            o.add<Panel>(Color{0, 0, 0, 0.5f});
        }
    }
}

// The city on an offscreen GL context; `context` is null (and `error` says why) without offscreen GL.
struct City {
    Result<std::unique_ptr<OffscreenContext>> created = OffscreenContext::create();
    std::string error = created.detail();
    std::unique_ptr<OffscreenContext> context = created ? std::move(*created) : nullptr;
    Scene scene;
    UiSystem& ui = scene.addSystem(std::make_unique<UiSystem>(scene));
    City() {
        VisibilitySystem::of(scene);
        buildCity(scene);
    }
    // False, with the benchmark skipped, when there is no offscreen GL here.
    bool ready(benchmark::State& state) const {
        if (!context) state.SkipWithError(("no offscreen GL: " + error).c_str());
        return context != nullptr;
    }
};

// Argument: the graphics tier (0 draws no shadows, as a window on a software renderer does; 1 adds the
// shadow pass).
void BM_DrawCityFrame(benchmark::State& state) {
    City city;
    if (!city.ready(state)) return;
    GraphicsTier::set(static_cast<int>(state.range(0)));
    Scene& scene = city.scene;
    UiSystem& ui = city.ui;
    FrameStats stats;
    {
        FrameRenderer renderer;
        scene.runFrame(1.0 / 60);
        renderer.draw(scene, ui);  // uploads meshes, textures and the font once
        glFinish();
        for (auto _ : state) {
            scene.runFrame(1.0 / 60);
            renderer.advanceParticles(scene, 1.0f / 60);
            stats = renderer.draw(scene, ui);
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    GraphicsTier::set(GraphicsTier::kDefault);
    state.counters["draw_calls"] = stats.drawCalls();
    state.counters["drawn"] = stats.scene.drawn;
    state.counters["target_ms"] = 2;
    state.counters["target_draw_calls"] = 60;
}
BENCHMARK(BM_DrawCityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame without the GL driver's own work: the frame (hooks, visibility), picking and batching
// what the camera sees, and building the UI's draw list. On a GPU this is what the frame costs the
// game's thread; on a software renderer (llvmpipe) the full frame above adds the driver's vertex work.
void BM_CityFrameCpu(benchmark::State& state) {
    City city;
    if (!city.ready(state)) return;
    Scene& scene = city.scene;
    UiSystem& ui = city.ui;
    ImGuiContext* imgui = ImGui::CreateContext();
    ImFont* font = ImGui::GetIO().Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    {
        GpuTextureCache textures;
        SceneRenderer renderer(textures);
        ImDrawList list(ImGui::GetDrawListSharedData());
        auto noTexture = [](const std::shared_ptr<Texture>&) { return static_cast<void*>(nullptr); };
        scene.runFrame(1.0 / 60);
        renderer.prepare(scene, 1280, 720);  // uploads the meshes once
        for (auto _ : state) {
            scene.runFrame(1.0 / 60);
            renderer.prepare(scene, 1280, 720);
            list._ResetForNewFrame();
            buildUiDrawList(ui, list, *font, noTexture);
            benchmark::DoNotOptimize(list.VtxBuffer.Size);
        }
    }
    ImGui::DestroyContext(imgui);
    state.counters["target_ms"] = 2;
}
BENCHMARK(BM_CityFrameCpu)->Unit(benchmark::kMillisecond);

// The visibility reports for N renderers and one camera; with moving renderers (argument 1) every
// renderer's bounds are recomputed each frame too.
void BM_VisibilityTest(benchmark::State& state) {
    Scene scene;
    SceneObject& eye = scene.createObject("Eye");
    Camera& camera = eye.add<Camera>();
    camera.cullDistances[2] = 150;
    auto box = boxMesh(Vec3(2));
    std::vector<Transform*> movers;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& o = scene.createObject("Prop");
        o.setLayer(i % 3);
        o.transform().setPosition(
            {static_cast<float>(i % 100) * 6 - 300, 0, static_cast<float>(i / 100) * 6 - 50});
        o.add<MeshVisual>(box);
        movers.push_back(&o.transform());
    }
    VisibilitySystem& visibility = VisibilitySystem::of(scene);
    visibility.update();
    const bool moving = state.range(1) != 0;
    float t = 0;
    for (auto _ : state) {
        if (moving) {
            state.PauseTiming();
            t += 0.01f;
            for (Transform* m : movers) m->translate({std::sin(t) * 0.1f, 0, 0}, Space::World);
            state.ResumeTiming();
        }
        visibility.update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["target_ms"] = 0.5;
}
BENCHMARK(BM_VisibilityTest)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
