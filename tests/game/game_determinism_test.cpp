// The whole game pinned down: the real game scene at a fixed seed and the headless frame time, played by
// one fixed script, then the bike, every traffic vehicle, the mission state, the cash and the game clock
// folded into one hash. The script: Play at the main menu; the throttle held up the start road, through
// the traffic and over the bridge into mission 4's marker; Go; the seven checkpoints, the bike put in
// front of each in turn and ridden through it; Continue at the complete panel; a ride back over the
// river and off its bank into the water, and the respawn. The same value must come from the native and
// the web build: any difference is a difference in what the game does.
//
// The golden value changes only on purpose. When a change is meant to alter the game's play (the ride,
// the traffic, the missions' timing, the physics under them): run this test, check that the difference
// is the one intended, paste the value the failure prints into kGolden, and say in the commit message
// why it changed. The web build's tests must give the same value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include "city/city_layout.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/net/net_system.h"
#include "engine/physics/physics_body.h"
#include "engine/render/graphics_tier.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "game/canvas_handler.h"
#include "kits/motorbike_controller.h"
#include "missions/mission_layout.h"
#include "ride/ride_scene.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/game_runtime.h"
#include "tests/traffic/traffic_state_hash.h"
#include "traffic/traffic_lane_manager.h"

namespace game::testing {
namespace {

using engine::Vec3;
using traffic::testing::StateHash;

constexpr std::uint64_t kGolden = 0x95c14a2191c1ad71;

struct Outcome {
    std::uint64_t hash = 0;
    int cash = 0;
    int vehicles = 0;
    double gameSeconds = 0;
};

// One run of the game in this process, on a data folder of its own.
class ScriptedGame {
  public:
    ScriptedGame() {
        engine::GraphicsTier::set(engine::GraphicsTier::kDefault);
        engine::AdSimulation::get().reset();
        engine::Runtime::Options options;
        options.dataDir = data_.path();
        options.seed = 7;
        runtime_ = engine::testing::loadGame(options);
        frame();
    }
    ~ScriptedGame() {
        runtime_.reset();
        engine::AdSimulation::get().reset();
        engine::Log::setEcho(true);
    }

    engine::Scene& scene() { return runtime_->scene(); }
    canvas_handler& ch() { return *canvas_handler::instance; }
    kits::MotorbikeController& bike() { return *ch().bikeControl; }
    static bool shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInTree(); }

    // The desktop fetches on a worker thread, the browser reads file URLs at once; a fetch that is
    // complete before the next frame begins (the promo feed and its banners are files in the data
    // folder) makes both finish it in the same frame, whatever the worker's speed.
    void frame() {
        engine::NetSystem& net = engine::NetSystem::of(scene());
        while (!net.idle()) {
            net.completeFinished();
            std::this_thread::yield();
        }
        scene().runFrame(kFrame);
    }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) frame();
    }
    // Frames until `done` holds, at most `limit` seconds of them; whether it came to hold.
    template <typename Done>
    bool until(double limit, Done done) {
        for (int i = 0, n = static_cast<int>(std::lround(limit / kFrame)); i < n; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool click(const char* button) { return runtime_->ui().click(button).ok(); }
    void hold(engine::Key key) { runtime_->input().queueKeyDown(key); }
    void unhold(engine::Key key) { runtime_->input().queueKeyUp(key); }
    const city::CityLayout& layout() {
        return *scene().find("Ride", true)->get<ride::RideDirector>()->world.city.layout;
    }
    engine::SceneObject* missionPart(const std::string& name) {
        engine::SceneObject* found = nullptr;
        if (!ch().CurrentMission) return nullptr;
        ch().CurrentMission->visit(true, [&](engine::SceneObject& o) {
            if (!found && o.name() == name) found = &o;
            return found == nullptr;
        });
        return found;
    }

    Outcome outcome() {
        StateHash h;
        const canvas_handler& c = ch();
        h.add(c.Player->transform().position());
        h.add(c.Player->transform().rotation());
        if (const engine::PhysicsBody* body = c.bikeControl->body()) {
            h.add(body->velocity());
            h.add(body->angularVelocity());
        }
        const traffic::TrafficLaneManager& manager = *traffic::TrafficLaneManager::Instance;
        traffic::testing::addTrafficState(h, manager, *manager.ActiveMapTrafficData);
        h.add(c.CurrentMissionNo);
        h.add(c.MissionContinue);
        h.add(c.MAssignOnce);
        h.add(c.CPcounterInt);
        h.add(static_cast<bool>(c.CurrentMission));
        const int cash = engine::KeyValueStore::main().getInt("Cash", 0);
        h.add(cash);
        const engine::Clock& clock = scene().clock();
        h.add(clock.gameTime());
        h.add(clock.physicsTime());
        h.add(static_cast<std::uint64_t>(clock.frameNumber()));
        return {h.value(), cash, manager.TotalAIVehicles, clock.gameTime()};
    }

    static constexpr double kFrame = engine::HeadlessRunner::kDefaultFrameSeconds;

  private:
    engine::testing::TempFolder data_;
    std::unique_ptr<engine::Runtime> runtime_;
};

// The bike's rotation about the vertical that turns its default heading (north, +z) to `heading`, a
// horizontal unit vector. Square roots only: they round exactly alike everywhere, unlike the libraries'
// trigonometry, so the script's own inputs are the same in both builds.
engine::Quat facing(Vec3 heading) {
    const float cosHalf = std::sqrt(std::max(0.0f, (1 + heading.z) / 2));
    const float sinHalf = std::copysign(std::sqrt(std::max(0.0f, (1 - heading.z) / 2)), heading.x);
    return engine::Quat(cosHalf, 0, sinHalf, 0);
}

// Plays the script; a step that does not come about fails the test and ends the run early.
void PlayTheScript(ScriptedGame& game, Outcome& outcome) {
    canvas_handler& c = game.ch();
    game.seconds(0.5);  // the main menu
    ASSERT_TRUE(game.click("Play"));
    game.seconds(2.1);  // the loading cover
    ASSERT_TRUE(c.bikeControl);
    ASSERT_GT(traffic::TrafficLaneManager::Instance->TotalAIVehicles, 100);

    // Up the start road, over the column 4 bridge and into mission 4's marker.
    game.hold(engine::Key::W);
    ASSERT_TRUE(game.until(40, [&] { return c.MAssignOnce; })) << "the ride reaches a marker";
    game.unhold(engine::Key::W);
    ASSERT_TRUE(game.until(8, [&] { return game.click("Go"); })) << "Go shows";
    ASSERT_EQ(c.CurrentMissionNo, 4);
    ASSERT_TRUE(c.MissionContinue);

    const city::CityLayout& layout = game.layout();
    const missions::MissionPlan& plan = missions::missionLayout().missions[4];
    ASSERT_EQ(plan.pickPoints.size(), 7u);
    // The checkpoints in their order, each ridden through from a few metres short of it.
    game.hold(engine::Key::W);
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("checkpoint " + std::to_string(k));
        engine::SceneObject* checkpoint = game.missionPart("PickPoint_" + std::to_string(k));
        ASSERT_NE(checkpoint, nullptr);
        const Vec3 heading = missions::spotHeading(layout, plan.pickPoints[static_cast<std::size_t>(k - 1)]);
        game.bike().teleport(checkpoint->transform().position() - 6.0f * heading + Vec3(0, 0.3f, 0),
                             facing(heading));
        ASSERT_TRUE(game.until(5, [&] { return c.CPcounterInt == k || !c.MissionContinue; }));
    }
    game.unhold(engine::Key::W);
    ASSERT_FALSE(c.MissionContinue) << "the seventh checkpoint completes the mission";
    ASSERT_TRUE(game.until(4, [&] { return ScriptedGame::shown(c.MC_Panel); })) << "the complete panel shows";
    ASSERT_TRUE(game.click("Continue"));
    ASSERT_TRUE(game.until(10, [&] { return !engine::AdSimulation::get().showing(); }));

    // Back south of the river on column 3, whose road ends at the bank, and off it into the water.
    const missions::RoadSpot spot{3, 3, city::CityLayout::kNorth, 0.2f, 1};
    game.bike().teleport(missions::spotPosition(layout, spot) + Vec3(0, 0.5f, 0),
                         facing(missions::spotHeading(layout, spot)));
    game.hold(engine::Key::W);
    ASSERT_TRUE(game.until(20, [&] { return ScriptedGame::shown(c.blackScreen); })) << "the bike falls in";
    game.unhold(engine::Key::W);
    ASSERT_TRUE(game.until(5, [&] { return !ScriptedGame::shown(c.blackScreen); })) << "and comes back";
    game.seconds(1);
    float nearest = 1e30f;
    for (const auto& point : c.Respawn_Objects) {
        const Vec3 apart = point->transform().position() - c.Player->transform().position();
        nearest = std::min(nearest, std::hypot(apart.x, apart.z));
    }
    EXPECT_LT(nearest, 5) << "the bike stands at a respawn point";
    outcome = game.outcome();
}

Outcome RunTheGame() {
    ScriptedGame game;
    Outcome outcome;
    PlayTheScript(game, outcome);
    return outcome;
}

TEST(GameDeterminism, TheScriptedRideThroughTheCityAndAMissionEndsInTheGoldenState) {
    const Outcome first = RunTheGame();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(first.cash, 100 + canvas_handler::kMissionReward);
    EXPECT_GT(first.vehicles, 100) << "the traffic is back after the mission";
    // The same script in the same process: nothing carries over from one game to the next.
    const Outcome second = RunTheGame();
    EXPECT_EQ(traffic::testing::hex(second.hash), traffic::testing::hex(first.hash));
    EXPECT_EQ(traffic::testing::hex(first.hash), traffic::testing::hex(kGolden))
        << "after " << first.gameSeconds
        << " s of game time; see the top of this file before changing kGolden";
}

}  // namespace
}  // namespace game::testing
