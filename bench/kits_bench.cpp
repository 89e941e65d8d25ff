// Costs of the kits inside a frame. Targets (they share the 1 ms headless frame with the traffic and
// the city): a frame of the bike riding (one physics step) with the chase camera <= 0.05 ms; a minimap redraw
// of 128 x 128 pixels with 400 road pieces and 30 icons <= 0.5 ms (it redraws ten times a second).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "kits/chase_camera.h"
#include "kits/minimap.h"
#include "kits/minimap_icon.h"
#include "kits/motorbike_controller.h"

namespace {

using engine::Vec3;

void addGround(engine::Scene& scene) {
    engine::SceneObject& ground = scene.createObject("Ground");
    ground.setLayer(engine::Layers::kRoad);
    ground.transform().setPosition({0, -0.5f, 0});
    ground.add<engine::BoxCollider>(Vec3(4000, 1, 4000));
}

// A frame of riding: one physics step, the bike weaving round a big circle (so it never leaves the
// ground however long the run), the camera following.
void BM_BikeAndCameraFrame(benchmark::State& state) {
    engine::SoundMixer::useNullBackend();
    engine::Scene scene;
    addGround(scene);
    engine::SceneObject& root = scene.createObject("Player");
    auto& bike = root.add<kits::MotorbikeController>();
    auto& camera = scene.createObject("MainCamera").add<kits::ChaseCamera>();
    camera.follow(&root);
    bike.throttle = 0.7f;
    int frame = 0;
    for (auto _ : state) {
        bike.steering = 0.3f + 0.5f * std::sin(static_cast<float>(frame++) * 0.05f);
        scene.runFrame(0.02);
    }
    state.counters["kmh"] = bike.speedKmh();
    state.counters["y"] = root.transform().position().y;
}
BENCHMARK(BM_BikeAndCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_MinimapRedraw(benchmark::State& state) {
    engine::Scene scene;
    engine::SceneObject& root = scene.createObject("MiniMap");
    auto& map = scene.createObject("Map", &root.transform()).add<kits::Minimap>();
    engine::SceneObject& bike = scene.createObject("Player");
    map.setTarget(&bike);
    // A grid of 100 m blocks over 2 km: 40 streets cut into 400 pieces.
    std::vector<std::pair<engine::Vec2, engine::Vec2>> roads;
    for (int i = 0; i < 20; ++i) {
        const float at = static_cast<float>(i) * 100 - 1000;
        roads.push_back({{at, -1000}, {at, 1000}});
        roads.push_back({{-1000, at}, {1000, at}});
    }
    std::vector<std::pair<engine::Vec2, engine::Vec2>> pieces;
    for (const auto& [a, b] : roads) {
        // Cut into 10 pieces each.
        for (int k = 0; k < 10; ++k)
            pieces.push_back({a + (b - a) * (k / 10.0f), a + (b - a) * ((k + 1) / 10.0f)});
    }
    map.setRoads(pieces);
    for (int i = 0; i < 30; ++i) {
        engine::SceneObject& icon = scene.createObject("Icon");
        icon.transform().setPosition({std::cos(i * 0.7f) * 90, 0, std::sin(i * 0.7f) * 90});
        icon.add<kits::MinimapIcon>(kits::MinimapIcon::Kind::Checkpoint);
    }
    float x = 0;
    for (auto _ : state) {
        bike.transform().setPosition({x += 0.5f, 0, 0});
        map.redraw();
    }
    benchmark::DoNotOptimize(map.texture()->version());
}
BENCHMARK(BM_MinimapRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
