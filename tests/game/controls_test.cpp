// The controls under every sequence a player can make: the bike answers the rider only while the HUD is
// up and nothing covers it, every held input is let go when something covers it, and control comes back
// only when the last cover goes. A full-screen ad stands the game still.
#include <functional>
#include <string>

#include "engine/mobile_ads/rewarded_video_ad.h"
#include "tests/game/game_world.h"

namespace game::testing {
namespace {

using engine::AdSimulation;

class Controls : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        build();
        seconds(1);  // the scene start's ads have loaded
        startPlay();
        waitOutAds();  // the play start's interstitial
        seconds(3.6);  // and the next one has loaded
        ASSERT_TRUE(bike().controlEnabled);
    }

    // A thumb on every control at once (what the buttons and keys forward).
    void holdEverything() {
        ch().Accelration(1);
        ch().Brake(1);
        ch().Steering(1);
        ch().HandBrake(true);
        ch().Nitro(true);
    }
    void expectReleased(const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_FLOAT_EQ(bike().throttle, 0);
        EXPECT_FLOAT_EQ(bike().brake, 0);
        EXPECT_FLOAT_EQ(bike().steering, 0);
        EXPECT_FALSE(bike().handbrake);
        EXPECT_FALSE(bike().boost);
    }
    // Until the fuel tick that finds the tank dry.
    void runTankDry() {
        ch().CountForFuel = 0;
        for (double t = 0; t < 1.1 && ch().hasPendingCall("Timer_Start"); t += kFrame) frames(1);
        ASSERT_FALSE(ch().hasPendingCall("Timer_Start")) << "the tank ran dry";
    }
    // Right after a fuel tick, so the next one is a whole second away.
    void justAfterAFuelTick() {
        const int before = ch().CountForFuel;
        for (double t = 0; t < 1.1 && ch().CountForFuel == before; t += kFrame) frames(1);
    }
    // From the dry tick: the refill screen, its 5 s animation, REFILL.
    void refill() {
        for (double t = 0; t < 2 && !shown(ch().fuelEndPanel); t += kFrame) frames(1);
        for (double t = 0; t < 6 && !shown(child(ch().fuelEndPanel, 1)); t += kFrame) frames(1);
        ASSERT_TRUE(shown(child(ch().fuelEndPanel, 1))) << "the refill button shows";
        ch().OnClickFuelFill();
    }
    void offerOpen(int no) {
        enter("MissionMarker_" + std::to_string(no));
        seconds(2.1);
        ASSERT_TRUE(shown(ch().MissionAssignPanel));
    }
};

struct CoverRow {
    const char* name;
    std::function<void()> cover;    // ends with something over the HUD
    std::function<void()> uncover;  // takes every cover away
};

// The sequences where control came back under a cover, and the covers one by one.
TEST_F(Controls, NothingRidesTheBikeUnderACoverAndControlReturnsWithTheLastOne) {
    const CoverRow rows[] = {
        {"a marker entered", [this] { enter("MissionMarker_0"); },
         [this] {
             seconds(2.1);
             ch().Continue();
         }},
        {"a mission's end",
         [this] {
             startMission(0);
             enter(*missionPart("EndPoint"));
         },
         [this] {
             seconds(3.6);
             ch().Continue();
         }},
        {"the dry tick", [this] { runTankDry(); }, [this] { refill(); }},
        {"a fall into water while a mission is offered",
         [this] {
             offerOpen(0);
             dropIntoWater();
             seconds(2.1);  // the respawn is over, the offer still open
         },
         [this] { ch().Continue(); }},
        {"a fall into water while a marker is pending",
         [this] {
             enter("MissionMarker_0");
             dropIntoWater();
             seconds(1.05);  // respawned, the panel not yet open
         },
         [this] {
             seconds(1.1);
             ch().Continue();
         }},
        {"a fall into water during a mission's ending",
         [this] {
             startMission(0);
             enter(*missionPart("EndPoint"));
             dropIntoWater();
             seconds(1.05);
         },
         [this] {
             seconds(3);
             ch().Continue();
         }},
        {"a fall into water in the dry second",
         [this] {
             runTankDry();
             dropIntoWater();
             seconds(1.05);
         },
         [this] {
             seconds(1);
             refill();
         }},
        {"the tank running dry under the black screen",
         [this] {
             justAfterAFuelTick();
             ch().CountForFuel = 0;  // the dry tick comes 1 s from now
             seconds(0.5);
             dropIntoWater();
             seconds(0.7);  // dry, not yet on the refill screen; then the respawn
             ASSERT_FALSE(shown(ch().fuelEndPanel));
             seconds(0.35);
         },
         [this] {
             seconds(1);
             refill();
         }},
        {"REFILL tapped under an open mission offer (the tank ran dry coasting into a marker)",
         [this] {
             runTankDry();
             enter("MissionMarker_0");
             refill();
             ASSERT_TRUE(shown(ch().MissionAssignPanel));
         },
         [this] { ch().Continue(); }},
        {"a bike chosen in the dry second",
         [this] {
             runTankDry();
             ch().OnClickGarage();
             ch().SelectPlayer();
         },
         [this] {
             ch().CloseGarage();
             refill();
         }},
        {"the garage", [this] { ch().OnClickGarage(); }, [this] { ch().CloseGarage(); }},
        {"the quit dialog", [this] { ch().Quit(); }, [this] { ch().Quit(); }},
        {"a rewarded video",
         [this] {
             ch().WatchVideoAdForFreeFuel();
             ASSERT_TRUE(AdSimulation::get().showing());
         },
         [this] {
             ASSERT_TRUE(AdSimulation::get().closeShowing());
             frames(1);
         }},
        {"an interstitial",
         [this] {
             ch().show_admob();
             seconds(2.1);
             ASSERT_TRUE(interstitialShowing());
         },
         [this] { waitOutAds(); }},
    };
    for (const CoverRow& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        holdEverything();
        row.cover();
        EXPECT_FALSE(bike().controlEnabled) << "covered";
        expectReleased("what was held before the cover");
        holdEverything();  // a thumb under the cover, a key held through it
        frames(2);
        EXPECT_FALSE(bike().controlEnabled) << "still covered";
        expectReleased("what was pressed under the cover");

        row.uncover();
        waitOutAds();
        frames(1);
        EXPECT_TRUE(bike().controlEnabled) << "the last cover is gone";
        expectReleased("nothing held comes back");
        const Vec3 at = ch().Player->transform().position();
        seconds(2);
        const Vec3 moved = ch().Player->transform().position() - at;
        EXPECT_LT(glm::length(Vec3(moved.x, 0, moved.z)), 0.5f) << "the bike does not ride off";
        ch().Accelration(1);
        EXPECT_FLOAT_EQ(bike().throttle, 1) << "and it answers the rider again";
        ch().Accelration(0);
    }
}

struct StillRow {
    const char* name;
    std::function<void()> show;  // puts a full-screen ad on screen
};

// Under an interstitial or a rewarded video the game stands still, as a phone does: the clock, fuel,
// the mission timer and the bike stop and the sound pauses; all go on when the ad closes.
TEST_F(Controls, AFullScreenAdStandsTheGameStill) {
    const StillRow rows[] = {
        {"a fuel video with the throttle held",
         [this] {
             ch().Accelration(1);
             seconds(1);
             ch().WatchVideoAdForFreeFuel();
         }},
        {"a video during a mission",
         [this] {
             startMission(0);
             seconds(2);
             ch().WatchVideoAdForFreeFuel();
         }},
        {"an interstitial",
         [this] {
             ch().show_admob();
             seconds(2.05);
         }},
    };
    for (const StillRow& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.show();
        ASSERT_TRUE(AdSimulation::get().showing());
        const double clock = scene->clock().gameTime();
        const int fuel = ch().CountForFuel;
        const int timer = ch().count;
        const Vec3 at = ch().Player->transform().position();
        EXPECT_FLOAT_EQ(engine::SoundMixer::masterVolume(), 0) << "the sound pauses";
        seconds(2.5);  // the interstitial's 3 s and the video's 5 s are not over yet
        ASSERT_TRUE(AdSimulation::get().showing());
        EXPECT_DOUBLE_EQ(scene->clock().gameTime(), clock);
        EXPECT_EQ(ch().CountForFuel, fuel) << "no fuel burns";
        EXPECT_EQ(ch().count, timer) << "the mission's clock holds";
        EXPECT_LT(glm::distance(ch().Player->transform().position(), at), 0.01f) << "the bike stands";

        ASSERT_TRUE(AdSimulation::get().finishShowing());
        frames(2);
        EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
        EXPECT_FLOAT_EQ(engine::SoundMixer::masterVolume(), 1) << "the stored setting: on";
        seconds(1.1);
        EXPECT_GT(scene->clock().gameTime(), clock + 1) << "the game goes on";
        waitOutAds();
    }
}

TEST_F(Controls, AnAdOverASwitchedOffSoundLeavesItOff) {
    ch().SetSound();  // off
    ch().WatchVideoAdForFreeFuel();
    ASSERT_TRUE(AdSimulation::get().showing());
    ASSERT_TRUE(AdSimulation::get().closeShowing());
    frames(2);
    EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
    EXPECT_FLOAT_EQ(engine::SoundMixer::masterVolume(), 0) << "still switched off";
}

// Staying in the garage until the tank runs dry: the refill screen waits under it, and the bike stays
// without control until REFILL.
TEST_F(Controls, StayingInTheGarageUntilTheTankRunsDry) {
    ch().OnClickGarage();
    seconds(122, kCoarse);
    EXPECT_TRUE(shown(ch().fuelEndPanel)) << "the fuel ran on under the garage";
    EXPECT_TRUE(shown(ch().VehicleSelectionPanel));
    EXPECT_FALSE(bike().controlEnabled);
    ch().CloseGarage();
    EXPECT_FALSE(bike().controlEnabled) << "the refill screen still covers the HUD";
    seconds(5);
    ch().OnClickFuelFill();
    waitOutAds();
    frames(1);
    EXPECT_TRUE(bike().controlEnabled);
    EXPECT_GT(ch().CountForFuel, 110) << "a full tank";
}

}  // namespace
}  // namespace game::testing
