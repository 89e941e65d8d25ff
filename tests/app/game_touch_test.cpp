// Two thumbs on the game's own HUD, as a phone delivers them: the console's `rect` says where GAS and
// the right arrow are, two fingers go down there at once, and the bike throttles and steers; each
// lets go when its finger lifts, in either order.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "game/canvas_handler.h"
#include "kits/motorbike_controller.h"
#include "scene/game_scene.h"
#include "tests/engine/files/temp_folder.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

class TwoThumbs : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::SoundMixer::useNullBackend();
        runtime.scene().setLoader([](engine::Scene& s) { scene::loadGameScene(s, {}); });
        runtime.scene().load();
        runtime.scene().runFrame(1.0 / 60);
        ASSERT_EQ(run("click Play"), "ok");
        ASSERT_EQ(run("wait 5.1"), "ok");  // the play start's interstitial closes: riding
    }
    void TearDown() override { engine::Log::setEcho(true); }

    std::string run(const std::string& line) { return runtime.console().execute(line).value_or("<none>"); }
    // The middle of a control, from the console's `rect` (window units, as a browser test reads it).
    Vec2 middleOf(const std::string& name) {
        std::istringstream answer(run("rect " + name));
        float x = 0, y = 0, w = 0, h = 0;
        answer >> x >> y >> w >> h;
        EXPECT_TRUE(answer) << name;
        return {x + w / 2, y + h / 2};
    }
    kits::MotorbikeController& bike() { return *game::canvas_handler::instance->bikeControl; }

    engine::testing::TempFolder data;
    engine::Runtime runtime{engine::Runtime::Options{.dataDir = data.path(), .seed = 3}};
};

TEST_F(TwoThumbs, GasAndAnArrowAreHeldAtOnceAndLetGoFingerByFinger) {
    ASSERT_TRUE(game::canvas_handler::instance && game::canvas_handler::instance->bikeControl);
    engine::InputSystem& input = runtime.input();
    input.setWindowScale({1, 1});
    input.queuePointer(1, PointerPhase::Down, middleOf("Accelration"));
    input.queuePointer(2, PointerPhase::Down, middleOf("SteerRight"));
    const float headingBefore = bike().transform().eulerDegrees().y;
    ASSERT_EQ(run("wait 2"), "ok");
    EXPECT_EQ(bike().throttle, 1);
    EXPECT_EQ(bike().steering, 1);
    EXPECT_GT(bike().speedKmh(), 10) << "it rides";
    EXPECT_GT(std::fmod(bike().transform().eulerDegrees().y - headingBefore + 360, 360), 5) << "to the right";

    input.queuePointer(1, PointerPhase::Up, middleOf("Accelration"));  // the gas thumb first
    ASSERT_EQ(run("frames 2"), "ok");
    EXPECT_EQ(bike().throttle, 0);
    EXPECT_EQ(bike().steering, 1) << "the other thumb still steers";
    input.queuePointer(2, PointerPhase::Up, middleOf("SteerRight"));
    ASSERT_EQ(run("frames 2"), "ok");
    EXPECT_EQ(bike().steering, 0);
}

}  // namespace
