// The whole traffic pinned down: the 7 x 7 city at a fixed seed, filled as the game fills it, run for
// a fixed number of frames with the monitored point riding its loop and a vehicle knocked off its lane
// every second, then every lane entry, vehicle record and body folded into one hash. Any change to
// what the traffic does (lane movement, spacing, junction waits, levels of detail, the rejoin path,
// the physics under it) changes the hash.
//
// The golden value changes only on purpose. When a change is meant to alter the traffic: run this test,
// check with the rideout-trafficsim reports before and after that the difference is the one intended,
// paste the value the failure prints into kGolden, and say in the commit message why it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/audio/sound_mixer.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "engine/render/graphics_tier.h"
#include "tests/traffic/city_fixture.h"
#include "tests/traffic/traffic_state_hash.h"
#include "traffic/ai_car_handler.h"

namespace traffic::testing {
namespace {

constexpr std::uint64_t kGolden = 0x6633fbe606ce4c9e;

struct Outcome {
    std::uint64_t hash = 0;
    int vehicles = 0;
    int knocked = 0;  // off their lanes at the end
};

Outcome RunTheCity(int frames) {
    engine::SoundMixer::useNullBackend();
    engine::GraphicsTier::set(engine::GraphicsTier::kDefault);
    engine::Random::seed(11);
    CityScene city(city::CityOptions{});
    TrafficLaneManager& manager = *city.city.manager;
    manager.TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin;
    manager.SetActiveMap(0);
    engine::Transform& point = city.city.monitoredPoint->transform();
    const city::MonitorLoop& loop = *city.city.loop;
    point.setPosition(loop.at(0));
    manager.AddMonitoredTransform(point);
    for (int fruitless = 0; manager.TotalAIVehicles < 150 && fruitless < 1000;) {
        const int before = manager.TotalAIVehicles;
        manager.SpawnRandomTrafficVehicle(-1, -1);
        fruitless += manager.TotalAIVehicles > before ? 0 : 1;
    }

    constexpr double kDt = 1.0 / 60;
    for (int frame = 1; frame <= frames; ++frame) {
        const double now = frame * kDt;
        point.setPosition(
            loop.at(static_cast<float>(std::fmod(now * 15, static_cast<double>(loop.length())))));
        if (frame % 60 == 0) {
            // The nearest vehicle still on its lane is knocked off it.
            AICarHandler* nearest = nullptr;
            float best = 1e30f;
            for (const auto& vehicle : manager.CarObjects) {
                AICarHandler* handler = vehicle->CarHandler.get();
                if (!vehicle->IsOnRoad || !handler) continue;
                const engine::Vec3 offset = handler->transform().position() - point.position();
                const float d = glm::dot(offset, offset);
                if (d < best) best = d, nearest = handler;
            }
            if (nearest) nearest->DebugBringOffRoad();
        }
        city.scene.runFrame(kDt);
    }

    Outcome outcome;
    StateHash h;
    addTrafficState(h, manager, city.map());
    for (const auto& vehicle : manager.CarObjects) outcome.knocked += vehicle->IsOnRoad ? 0 : 1;
    outcome.hash = h.value();
    outcome.vehicles = manager.TotalAIVehicles;
    return outcome;
}

TEST(TrafficDeterminism, TheSevenBySevenCityEndsInTheGoldenStateAfterTwentySeconds) {
    const Outcome first = RunTheCity(1200);
    ASSERT_EQ(first.vehicles, 150);
    EXPECT_GE(first.knocked, 1) << "the run covers vehicles off their lanes too";
    // The same run in the same process: nothing carries over from one city to the next.
    EXPECT_EQ(RunTheCity(1200).hash, first.hash);
    EXPECT_EQ(hex(first.hash), hex(kGolden)) << "see the top of this file before changing kGolden";
}

}  // namespace
}  // namespace traffic::testing
