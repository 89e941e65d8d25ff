// The controller's screens: first start, sound, pause, the quit dialog, the back key, the play start,
// Home, store pages, the touch controls and riding from the keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/key.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "game/keyboard_rider.h"
#include "tests/game/game_world.h"
#include "world/unfreeze_manager.h"
#include "world/unfreeze_on_collision.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Adds nothing to GameWorld, but each test calls build() itself instead of leaving it to SetUp.
// That leaves room to fill the store or set extraBuild first, since both have to be in place when
// the scene is built.
class Screens : public GameWorld {};

TEST_F(Screens, FirstStartWithAnEmptyStoreShowsTheMenuWithCashAndSound) {
    build();
    EXPECT_EQ(text(ch().CashText), "100 $");
    // The starting cash is written to the store, not just shown: the key exists, and the fallback
    // of 0 on the next line could not pass for 100.
    EXPECT_TRUE(store().hasKey("Cash"));
    EXPECT_EQ(store().getInt("Cash", 0), 100);
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 1);
    EXPECT_TRUE(shown(ch().SoundOnPng));
    EXPECT_TRUE(shown(ch().MainMenuPanel));
    EXPECT_FALSE(shown(ch().GamePlay));
    EXPECT_FALSE(minimapShown());
    EXPECT_EQ(engine::Ref<engine::SoundEmitter>(ch().MainCamera->get<engine::SoundEmitter>()), ch().Source);
    EXPECT_EQ(ch().MusicSource->clip()->name(), "GamePlayMusic");
    EXPECT_FLOAT_EQ(ch().MusicSource->volume(), 0.3f);
    EXPECT_TRUE(ch().MusicSource->isPlaying());
    EXPECT_EQ(ch().TimerText.get(), child(ch().Timer, 0)->get<engine::TextLabel>());
    EXPECT_EQ(ch().HealthFillImg.get(), child(ch().HealthBar, 0)->get<engine::Image>());
    // The interstitial loads, the banner waits hidden, the rewarded video of the latest request is fuel's.
    ASSERT_NE(adManager().currentInterstitial(), nullptr);
    ASSERT_NE(banner(), nullptr);
    EXPECT_FALSE(bannerVisible());
    EXPECT_EQ(banner()->size(), engine::AdSize::mediumRectangle());
    EXPECT_EQ(banner()->position(), engine::AdPosition::TopLeft);
    EXPECT_EQ(adManager().rewardedAdUnitId(), kFuelVideoUnit);
    EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
    EXPECT_TRUE(engine::Application::keepAwake());
}

TEST_F(Screens, StoredCashAndSoundAreShownAsStored) {
    // Both settings go in before build(), because the checks below read what the controller took
    // from the store at start. Sound 0 has to give a silent mixer and a hidden icon.
    store().setInt("Cash", 1234);
    store().setInt("AudioVolume", 0);
    build();
    EXPECT_EQ(text(ch().CashText), "1234 $");
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 0);
    EXPECT_FALSE(shown(ch().SoundOnPng));
}

TEST_F(Screens, CashAddsUpAndHoldsAtTheTopOfItsRange) {
    struct Row {
        const char* name;
        int stored;
        int amount;
        int total;
    };
    // The top is 2147483647, so the third row, 100 below it plus 300, would pass the range of int
    // by 200. The total has to stop at the top instead of wrapping to a negative number.
    constexpr int kTop = std::numeric_limits<int>::max();
    build();
    for (const Row& row : {Row{"mission reward", 100, 300, 400}, Row{"nothing", 250, 0, 250},
                           Row{"past the top", kTop - 100, 300, kTop}, Row{"at the top", kTop, 1, kTop}}) {
        SCOPED_TRACE(row.name);
        // Written to the store behind the controller's back after build(), so the expected total
        // also shows that UpdateCash adds to the stored amount and not to a figure it kept from
        // the start.
        store().setInt("Cash", row.stored);
        ch().UpdateCash(row.amount);
        EXPECT_EQ(store().getInt("Cash", 0), row.total);
        EXPECT_EQ(text(ch().CashText), std::to_string(row.total) + " $");
    }
}

TEST_F(Screens, SetSoundTwiceReturnsSettingAndIconWithoutAClick) {
    build();
    // Called for its effect: reading the played sounds also empties the record, so the check at
    // the end sees only what the two SetSound calls caused.
    played();
    ch().SetSound();
    // The fallback is the opposite of the expected value here and again after the second call, so
    // a setting that was never written fails both checks.
    EXPECT_EQ(store().getInt("AudioVolume", 1), 0);
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 0);
    EXPECT_FALSE(shown(ch().SoundOnPng));
    ch().SetSound();
    EXPECT_EQ(store().getInt("AudioVolume", 0), 1);
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 1);
    EXPECT_TRUE(shown(ch().SoundOnPng));
    EXPECT_TRUE(played().empty());
}

TEST_F(Screens, PlayGoesThroughTheLoadingCoverIntoTheHud) {
    // The hook adds the props while the scene is being built. The cone is under its parent with
    // all its parts before PopulateList runs, so the manager has a finished prop to list.
    extraBuild = [](engine::Scene& s) {
        SceneObject& props = s.createObject("Props");
        SceneObject& cone = s.createObject("Cone", &props.transform());
        cone.transform().setPosition({20, 0.5f, 20});
        cone.add<engine::BoxCollider>(Vec3(0.5f));
        cone.add<engine::PhysicsBody>().setMass(5);
        cone.add<engine::MeshVisual>(engine::boxMesh(Vec3(0.5f)));
        cone.add<world::UnfreezeOnCollision>();
        props.add<world::UnfreezeManager>().PopulateList();
    };
    build();
    const engine::MeshVisual& cone = *named("Cone").get<engine::MeshVisual>();
    ASSERT_FALSE(cone.enabled()) << "props hide until play";
    seconds(1);  // the interstitial has loaded
    played();
    ch().Play();
    EXPECT_THAT(played(), ElementsAre("btn_click:1"));
    EXPECT_FALSE(shown(ch().MainMenuPanel));
    EXPECT_TRUE(shown(ch().LoadingPanel));
    // An ASSERT, because the lines below dereference Player and could not go on without a bike.
    ASSERT_TRUE(ch().Player);
    EXPECT_EQ(ch().bikeControl.get(), ch().Player->get<kits::MotorbikeController>());
    EXPECT_EQ(camera().target(), ch().Player);
    // Parented to the bike, this object moves along with it from here on.
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform());
    EXPECT_EQ(child(ch().MiniMap, 0)->get<kits::Minimap>()->target(), ch().Player);
    EXPECT_TRUE(shown(ch().loading_advert_panel)) << "an interstitial was ready";
    // 1.9 s and then 0.1 s bracket the length of the loading cover: it still stands just before
    // the two seconds are up and is gone when they are.
    seconds(1.9);
    EXPECT_TRUE(shown(ch().LoadingPanel));
    EXPECT_FALSE(shown(ch().GamePlay));
    seconds(0.1);
    EXPECT_FALSE(shown(ch().LoadingPanel));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(minimapShown());
    EXPECT_EQ(ch().CountForFuel, canvas_handler::kFuelTicksPerTank);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 1);
    EXPECT_TRUE(ch().hasPendingCall("Timer_Start"));
    EXPECT_TRUE(interstitialShowing());
    EXPECT_TRUE(cone.enabled()) << "the props show when play starts";
}

TEST_F(Screens, PauseSilencesAndResumeRestoresTheStoredSetting) {
    // With a stored 0, resuming has to leave the game silent. A resume that simply set the volume
    // to 1 would pass the first round and fail the second.
    for (int setting : {1, 0}) {
        SCOPED_TRACE("AudioVolume " + std::to_string(setting));
        store().setInt("AudioVolume", setting);
        build();
        startPlay();
        // The throttle is pressed before the pause, so the zero expected after resuming proves a
        // release and not a control that was never touched.
        ch().Accelration(1);
        ch().Pause_Resume();
        EXPECT_FLOAT_EQ(scene->clock().speed(), 0);
        EXPECT_EQ(engine::SoundMixer::masterVolume(), 0);
        EXPECT_TRUE(shown(ch().Pause_Panel));
        EXPECT_FALSE(shown(ch().GamePlay));
        EXPECT_FALSE(minimapShown());
        // Read after the pause has begun, so a tick spent during play cannot blur the comparison
        // three seconds later.
        const int ticksLeft = ch().CountForFuel;
        seconds(3);
        EXPECT_EQ(ch().CountForFuel, ticksLeft) << "the fuel timer stands still while paused";
        // Drops the click of the first Pause_Resume, leaving only the click of the resume to be
        // checked.
        played();
        ch().Pause_Resume();
        EXPECT_THAT(played(), ElementsAre("btn_click:1")) << "clicks play at speed 0 too";
        EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
        EXPECT_EQ(engine::SoundMixer::masterVolume(), static_cast<float>(setting));
        EXPECT_FALSE(shown(ch().Pause_Panel));
        EXPECT_TRUE(shown(ch().GamePlay));
        EXPECT_TRUE(minimapShown());
        EXPECT_EQ(bike().throttle, 0) << "no control stays pressed over a pause";
        // Empties the store so that the second round starts with nothing but its own AudioVolume.
        store().deleteAll();
    }
}

TEST_F(Screens, QuitDialogTogglesOverTheHudAndYesEndsTheGame) {
    build();
    startPlay();
    played();
    ch().Quit();
    EXPECT_TRUE(shown(ch().Quit_Panel));
    EXPECT_TRUE(shown(ch().GamePlay)) << "the HUD stays under the dialog";
    EXPECT_FLOAT_EQ(scene->clock().speed(), 0);
    EXPECT_FALSE(minimapShown());
    // Boost is switched on while the dialog is open; the second Quit closes the dialog and has to
    // let go of it, as the check on boost shows.
    ch().Nitro(true);
    ch().Quit();
    EXPECT_FALSE(shown(ch().Quit_Panel));
    EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
    EXPECT_TRUE(minimapShown());
    EXPECT_FALSE(bike().boost);
    EXPECT_THAT(played(), ElementsAre("btn_click:1", "btn_click:1"));
    EXPECT_FALSE(engine::Application::quitRequested());
    ch().Quit_Yes();
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The counterpart of the dialog opened during play: closing it brings the minimap back there, but
// here it was off before and has to stay off, while the clock returns to 1 in both.
TEST_F(Screens, QuitFromTheMainMenuLeavesTheMinimapOff) {
    build();
    ch().Quit();
    ch().Quit();
    EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
    EXPECT_FALSE(minimapShown());
    EXPECT_TRUE(shown(ch().MainMenuPanel));
}

// One row of the back key table: arrange brings a game in play into some state, and check looks at
// the result of a single press. The name becomes part of the test's name, so googletest needs it
// unique and made of letters and digits.
struct BackKeyCase {
    const char* name;
    std::function<void(canvas_handler&)> arrange;
    std::function<void(canvas_handler&, GameWorld&)> check;
};

class BackKey : public GameWorld, public ::testing::WithParamInterface<BackKeyCase> {};

// Every row starts from running play, so arrange only has to add what differs from it.
TEST_P(BackKey, FollowsItsPriorities) {
    build();
    startPlay();
    GetParam().arrange(ch());
    tapBack();
    GetParam().check(ch(), *this);
}

// Taken together the rows fix an order. An open pause, garage or quit dialog is closed first;
// failing that, the fuel panel and the two covers swallow the key; only with none of these up does
// it open the quit dialog.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    ::testing::Values(
        BackKeyCase{"PauseResumes", [](canvas_handler& c) { c.Pause_Resume(); },
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_FALSE(c.Pause_Panel->activeOwn());
                        EXPECT_FLOAT_EQ(c.scene().clock().speed(), 1);
                        // One press does one thing: the key that resumes must not go on to open
                        // the quit dialog as well.
                        EXPECT_FALSE(c.Quit_Panel->activeOwn());
                    }},
        BackKeyCase{"GarageCloses", [](canvas_handler& c) { c.OnClickGarage(); },
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_FALSE(c.VehicleSelectionPanel->activeOwn());
                        EXPECT_FALSE(c.GarageObj->activeOwn());
                        EXPECT_EQ(c.MusicSource->clip()->name(), "GamePlayMusic");
                        EXPECT_FALSE(c.Quit_Panel->activeOwn());
                    }},
        BackKeyCase{"QuitDialogCloses", [](canvas_handler& c) { c.Quit(); },
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_FALSE(c.Quit_Panel->activeOwn());
                        EXPECT_FLOAT_EQ(c.scene().clock().speed(), 1);
                    }},
        BackKeyCase{"PlayOpensTheQuitDialog", [](canvas_handler&) {},
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_TRUE(c.Quit_Panel->activeOwn());
                        EXPECT_FLOAT_EQ(c.scene().clock().speed(), 0);
                    }},
        BackKeyCase{"OutOfFuelPanelIgnoresIt", [](canvas_handler& c) { c.LaterOff(); },
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_FALSE(c.Quit_Panel->activeOwn());
                        EXPECT_TRUE(c.fuelEndPanel->activeOwn());
                    }},
        BackKeyCase{"AdvertCoverIgnoresIt",
                    [](canvas_handler& c) { c.loading_advert_panel->setActive(true); },
                    [](canvas_handler& c, GameWorld&) { EXPECT_FALSE(c.Quit_Panel->activeOwn()); }},
        BackKeyCase{"LoadingCoverIgnoresIt", [](canvas_handler& c) { c.LoadingPanel->setActive(true); },
                    [](canvas_handler& c, GameWorld&) { EXPECT_FALSE(c.Quit_Panel->activeOwn()); }},
        BackKeyCase{"PauseOverTheFuelPanelStillResumes",
                    [](canvas_handler& c) {
                        // The fuel panel alone makes the key do nothing, so a resume with both up
                        // shows that the pause is looked at before the fuel panel.
                        c.LaterOff();
                        c.Pause_Resume();
                    },
                    [](canvas_handler& c, GameWorld&) { EXPECT_FALSE(c.Pause_Panel->activeOwn()); }},
        BackKeyCase{"GarageOverTheLoadingCoverStillCloses",
                    [](canvas_handler& c) {
                        // The same question for the garage: the cover alone blocks the key, yet
                        // the garage above it still closes.
                        c.LoadingPanel->setActive(true);
                        c.OnClickGarage();
                    },
                    [](canvas_handler& c, GameWorld&) {
                        EXPECT_FALSE(c.VehicleSelectionPanel->activeOwn());
                        EXPECT_FALSE(c.Quit_Panel->activeOwn());
                    }}),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return std::string(info.param.name); });

TEST_F(Screens, HomeWhilePausedOrInTheQuitDialogReloadsAtNormalSpeed) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "quit dialog");
        build();
        startPlay();
        // Leaves a mark in the store: 100 at first start plus 50 gives the 150 $ that the reloaded
        // scene has to show.
        ch().UpdateCash(50);
        // Ids are kept instead of pointers, so they can still be compared after the reload has
        // destroyed the old controller. The controller's id has to change and the ad manager's has
        // to stay.
        const engine::HandleId before = canvas_handler::instance.id();
        const engine::HandleId adsBefore = ads::AdmobManager::instance.id();
        if (paused) {
            ch().Pause_Resume();
        } else {
            ch().Quit();
        }
        ch().Home();
        // Checked before any frame runs: Home itself sets the clock back to 1 and raises the
        // cover, and the new scene appears within the two frames that follow.
        EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
        EXPECT_TRUE(shown(ch().LoadingPanel));
        frames(2);
        ASSERT_TRUE(canvas_handler::instance);
        EXPECT_NE(canvas_handler::instance.id(), before) << "the scene started afresh";
        EXPECT_EQ(ads::AdmobManager::instance.id(), adsBefore) << "the ad manager survives the load";
        EXPECT_TRUE(shown(ch().MainMenuPanel));
        EXPECT_FALSE(ch().Player);
        EXPECT_EQ(text(ch().CashText), "150 $");
        EXPECT_FLOAT_EQ(scene->clock().speed(), 1);
        // Without this the second round would start from 150 and end at 200 $, and the cash check
        // would fail.
        store().deleteAll();
        scene.reset();
    }
}

TEST_F(Screens, StorePagesOpenTheirSettingsWithAClick) {
    build();
    played();
    ch().RateUs();
    ch().MoreGames();
    EXPECT_THAT(opened,
                ElementsAre("market://details?id=com.quillmoth.rideout", "market://search?q=pub:Quillmoth"));
    EXPECT_THAT(played(), ElementsAre("btn_click:1", "btn_click:1"));
    // The address is changed between two calls, so RateUs has to read the setting each time. Had
    // it kept the first one, a third page would have opened.
    ch().RateUsUrl = "market://details?id=x; rm -rf /";
    ch().RateUs();
    EXPECT_EQ(opened.size(), 2u) << "a page address with spaces is refused";
}

TEST_F(Screens, ControlsWithoutABikeDoNothingButTheRestOfTheOperationRuns) {
    build();
    // build() without startPlay() means there is no bike yet, so each of these calls has to return
    // without reaching for one.
    ch().Accelration(1);
    ch().Brake(1);
    ch().Steering(-1);
    ch().HandBrake(true);
    ch().Nitro(true);
    ch().reset_all_inputs();
    ch().ResetCar();
    played();
    // Here part of the work remains without a bike: the steering buttons are hidden and the click
    // sounds, though there is nothing to switch to tilt.
    ch().ControlType(true);
    EXPECT_FALSE(shown(ch().LRBtn));
    EXPECT_THAT(played(), ElementsAre("btn_click:1"));
    // Two updates leave the gauge at 0.25, so neither a full nor an empty reading was written over
    // it.
    frames(2);
    EXPECT_FLOAT_EQ(fill(ch().NosFillimg), 0.25f) << "no boost gauge without a bike";
}

TEST_F(Screens, TouchControlsReachTheBike) {
    build();
    startPlay();
    // Three different values, one of them negative, so that a control wired to the wrong field of
    // the bike would show.
    ch().Accelration(0.8f);
    ch().Brake(0.5f);
    ch().Steering(-0.25f);
    ch().HandBrake(true);
    ch().Nitro(true);
    EXPECT_FLOAT_EQ(bike().throttle, 0.8f);
    EXPECT_FLOAT_EQ(bike().brake, 0.5f);
    EXPECT_FLOAT_EQ(bike().steering, -0.25f);
    EXPECT_TRUE(bike().handbrake);
    EXPECT_TRUE(bike().boost);
    frames(30);
    // The reserve counts to 100 and the gauge to 1: a reserve of 80, for example, fills 0.8.
    EXPECT_FLOAT_EQ(fill(ch().NosFillimg), bike().boostReserve() / 100);
    EXPECT_LT(fill(ch().NosFillimg), 1) << "boosting drains the gauge";
    ch().reset_all_inputs();
    EXPECT_EQ(bike().throttle, 0);
    EXPECT_EQ(bike().brake, 0);
    EXPECT_EQ(bike().steering, 0);
    EXPECT_FALSE(bike().handbrake);
    EXPECT_FALSE(bike().boost);

    ch().ControlType(true);
    EXPECT_TRUE(bike().tiltSteering);
    EXPECT_FALSE(shown(ch().LRBtn));
    ch().ControlType(false);
    EXPECT_FALSE(bike().tiltSteering);
    EXPECT_TRUE(shown(ch().LRBtn));

    ch().ChangeCamera();
    EXPECT_EQ(camera().view(), 1);
    // The height is read just before ResetCar and compared with no frame in between, so gravity
    // cannot eat into the 1.5 m lift.
    const float y = ch().Player->transform().position().y;
    ch().ResetCar();
    EXPECT_NEAR(ch().Player->transform().position().y, y + 1.5f, 1e-3);
}

TEST_F(Screens, KeyboardRidesThroughTheSameOperationsAsTheButtons) {
    extraBuild = [](engine::Scene& s) { s.createObject("KeyboardRider").add<KeyboardRider>(); };
    build();
    startPlay();
    // Queued keys take effect only when a frame runs, hence the frames(1) before each group of
    // checks.
    input().queueKeyDown(engine::Key::W);
    input().queueKeyDown(engine::Key::A);
    frames(1);
    EXPECT_FLOAT_EQ(bike().throttle, 1);
    EXPECT_FLOAT_EQ(bike().steering, -1);
    input().queueKeyUp(engine::Key::A);
    frames(1);
    EXPECT_FLOAT_EQ(bike().steering, 0);
    // A rider that wrote zero every frame for keys that are up would wipe out this 0.5 on the next
    // one.
    ch().Brake(0.5f);  // an on-screen button the keys do not touch
    frames(1);
    EXPECT_FLOAT_EQ(bike().brake, 0.5f);
    input().queueKeyTap(engine::Key::C);
    frames(2);
    EXPECT_EQ(camera().view(), 1);
    ch().Pause_Resume();
    frames(1);
    // W is still down, but the pause has released the throttle and the rider must not press it
    // again until play resumes.
    EXPECT_EQ(bike().throttle, 0);
    ch().Pause_Resume();
    frames(1);
    EXPECT_FLOAT_EQ(bike().throttle, 1) << "the key still held rides on after the pause";
    ch().OnClickGarage();
    // A new key under the garage, besides the W held since the start: neither the old nor the new
    // one may reach the bike.
    input().queueKeyDown(engine::Key::A);
    frames(1);
    EXPECT_EQ(bike().throttle, 0);
    EXPECT_EQ(bike().steering, 0) << "the keys do not ride under the garage";
    // A is let go before the garage closes, so W is the only key left to carry over.
    input().queueKeyUp(engine::Key::A);
    ch().SelectPlayer();  // a new bike where the old one stood
    ch().CloseGarage();
    frames(1);
    // The key has not changed since the old bike, so the rider cannot wait for a new press; it has
    // to send the held throttle to the bike that is there now.
    EXPECT_FLOAT_EQ(bike().throttle, 1) << "the key still held drives the new bike";
    input().queueKeyUp(engine::Key::W);
    frames(1);
    EXPECT_EQ(bike().throttle, 0);
}

}  // namespace
}  // namespace game::testing
