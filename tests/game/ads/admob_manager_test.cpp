/*
 * Drives AdmobManager through requests, shows and closes, and checks the outcome in the manager's
 * current ads, in the simulated SDK and in the log. A test builds a scene with one manager, makes
 * a request, then runs enough frames for the simulated network to answer before it shows anything.
 * The simulation and the RewardedVideoAd instance are shared by all tests and reset around each
 * one by the fixture. Within a test they keep their state, so the order of steps matters.
 */
#include "game/ads/admob_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/mobile_ads.h"
#include "game/ads/admob_test_call.h"
#include "tests/game/ads/ad_world.h"

namespace ads {
namespace {

using engine::AdLoadState;
using engine::AdPosition;
using engine::AdSimulation;
using engine::AdSize;
using engine::LogLevel;
using engine::RewardedVideoAd;
using testing::AdWorld;

// Adds log reading to the ad world. Other levels are dropped, so a warning or an error does not
// disturb a comparison of event lines.
class Manager : public AdWorld {
  protected:
    // Every info line written while `act` runs, in order.
    std::vector<std::string> infoLinesOf(const std::function<void()>& act) {
        // The capture has to exist before the action runs, and it lasts until the lines have been
        // copied out of it.
        engine::LogCapture log;
        act();
        std::vector<std::string> lines;
        for (const auto& line : log.lines()) {
            if (line.level == LogLevel::Info) lines.push_back(line.text);
        }
        return lines;
    }
};

// The unit identifier is set by the request itself, so no frames are run for loading. With test
// ads on, both rewarded purposes share one unit; with them off, Vehicle and Fuel each have their
// own.
TEST_F(Manager, EveryRequestUsesThePublishedTestIdentifiersWhileTestAdsIsOnExceptTheCustomBanner) {
    for (const bool test : {true, false}) {
        SCOPED_TRACE(test ? "testAds on" : "testAds off");
        AdmobManager& m = build([test](AdmobManager& a) { a.testAds = test; });
        EXPECT_TRUE(engine::MobileAds::initialized());
        EXPECT_EQ(engine::MobileAds::appId(), test ? AdmobManager::kTestAppId : testing::kOwnApp);

        m.RequestBanner();
        EXPECT_EQ(m.currentBanner()->adUnitId(), test ? AdmobManager::kTestBannerId : testing::kOwnBanner);
        m.RequestBanner(AdSize::mediumRectangle(), AdPosition::TopLeft, true);
        EXPECT_EQ(m.currentBanner()->adUnitId(), test ? AdmobManager::kTestBannerId : testing::kOwnBanner);
        // This overload takes a size and a position in pixels, and it uses the publisher's unit in
        // both passes, whatever testAds says.
        m.RequestBanner(engine::Vec2(320, 50), engine::Vec2(0, 0));
        EXPECT_EQ(m.currentBanner()->adUnitId(), testing::kOwnBanner);

        m.RequestInterstitial(false);
        EXPECT_EQ(m.currentInterstitial()->adUnitId(),
                  test ? AdmobManager::kTestInterstitialId : testing::kOwnInterstitial);
        m.RequestRewardedVideo("Vehicle");
        EXPECT_EQ(RewardedVideoAd::instance().adUnitId(),
                  test ? AdmobManager::kTestRewardedId : testing::kOwnVehicle);
        m.RequestRewardedVideo("Fuel");
        EXPECT_EQ(RewardedVideoAd::instance().adUnitId(),
                  test ? AdmobManager::kTestRewardedId : testing::kOwnFuel);
        // Ends this pass's manager, so that the next pass starts up a new one with the other
        // setting.
        scene.reset();
    }
}

// The size is read from bannerAdsize at each request, so one manager can serve the whole table.
// The large banner and the out-of-table value 17 both get the same size as the standard banner.
TEST_F(Manager, TheParameterlessBannerMapsItsSizeAndFallsBackToTheStandardBanner) {
    struct Row {
        BannerAdSizes size;
        AdSize expected;
    };
    const Row rows[] = {
        {BannerAdSizes::StandardBanner_320x50, AdSize::banner()},
        {BannerAdSizes::LargeBanner_320x100, AdSize::banner()},
        {BannerAdSizes::IABMediumRectangle_300x250, AdSize::mediumRectangle()},
        {BannerAdSizes::IABBanner_468x60, AdSize::iabBanner()},
        {BannerAdSizes::Leaderboard_728x90, AdSize::leaderboard()},
        {BannerAdSizes::SmartBanner, AdSize::smartBanner()},
        {static_cast<BannerAdSizes>(17), AdSize::banner()},
    };
    AdmobManager& m = build([](AdmobManager& a) { a.bannerAdPosition = AdPosition::BottomRight; });
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.size));
        m.bannerAdsize = row.size;
        m.RequestBanner();
        EXPECT_EQ(m.currentBanner()->size(), row.expected);
        EXPECT_EQ(m.currentBanner()->position(), AdPosition::BottomRight);
    }
    // Seven requests were made, one for each row, yet a single banner is left in the simulation.
    EXPECT_EQ(AdSimulation::get().banners().size(), 1u) << "each request replaces the banner";
}

// build() has already run the first frame, which includes start-up, so the request has been made
// by the time it returns. One frame is far less than the 30 a load takes, hence the Loading state.
TEST_F(Manager, LoadBannerInStartRequestsTheBannerAtStartUp) {
    AdmobManager& m = build([](AdmobManager& a) {
        a.loadBannerInStart = true;
        a.bannerAdsize = BannerAdSizes::Leaderboard_728x90;
    });
    ASSERT_NE(m.currentBanner(), nullptr);
    EXPECT_EQ(m.currentBanner()->size(), AdSize::leaderboard());
    EXPECT_EQ(m.currentBanner()->state(), AdLoadState::Loading);
}

// Fractions are cut off, not rounded: 320.9 by 50.7 becomes 320 by 50, where rounding would give
// 321 by 51.
TEST_F(Manager, ACustomBannerIsTruncatedToWholePixels) {
    AdmobManager& m = build();
    m.RequestBanner(engine::Vec2(320.9f, 50.7f), engine::Vec2(10.9f, 20.2f));
    EXPECT_EQ(m.currentBanner()->size(), (AdSize{320, 50}));
    EXPECT_EQ(m.currentBanner()->pixelPosition(), glm::ivec2(10, 20));
}

// The third argument of RequestBanner asks for a hidden banner. Hiding does not hold up the load:
// the loaded event arrives while the banner is still unseen.
TEST_F(Manager, AHiddenBannerLoadsUnseenAndShowsOnlyWhenAsked) {
    AdmobManager& m = build();
    const auto lines = infoLinesOf([&] {
        m.RequestBanner(AdSize::mediumRectangle(), AdPosition::TopLeft, true);
        frames(kLoadFrames);
    });
    EXPECT_EQ(lines, std::vector<std::string>{"HandleAdLoaded event received"});
    // This reference is good only until the next RequestBanner, which replaces the banner. The
    // checks after that request therefore ask for currentBanner() again.
    const engine::BannerView& banner = *m.currentBanner();
    EXPECT_EQ(banner.state(), AdLoadState::Loaded);
    EXPECT_FALSE(banner.visible());
    m.ShowBannerAd();
    EXPECT_TRUE(banner.visible());
    m.HideBannerAd();
    EXPECT_FALSE(banner.visible());
    m.RequestBanner(AdSize::mediumRectangle(), AdPosition::TopLeft, false);
    // No frame has run since the request, so a banner that was not asked to be hidden counts as
    // visible even before it has loaded.
    EXPECT_TRUE(m.currentBanner()->visible());
    m.DestroyBannerAd();
    // Destroying leaves currentBanner() non-null; its state is what tells that the banner is gone.
    EXPECT_EQ(m.currentBanner()->state(), AdLoadState::Destroyed);
    m.ShowBannerAd();
    EXPECT_FALSE(m.currentBanner()->visible()) << "a destroyed banner stays away";
}

// Nothing has been requested, so both current ads are null. The calls must cope with that and must
// not create an ad as a side effect.
TEST_F(Manager, WithoutABannerOrInterstitialTheirOperationsDoNothing) {
    AdmobManager& m = build();
    m.ShowBannerAd();
    m.HideBannerAd();
    m.DestroyBannerAd();
    EXPECT_FALSE(m.IsInterstitialReady());
    m.ShowInterstitial();
    EXPECT_EQ(m.currentBanner(), nullptr);
    EXPECT_EQ(m.currentInterstitial(), nullptr);
    EXPECT_FALSE(AdSimulation::get().showing());
}

TEST_F(Manager, AnInterstitialShowsOnlyOnceLoadedAndEachRequestReplacesIt) {
    AdmobManager& m = build();
    m.RequestInterstitial(true);  // shown straight after the load call: not loaded yet, so nothing
    EXPECT_FALSE(AdSimulation::get().showing());
    EXPECT_FALSE(m.IsInterstitialReady());
    m.ShowInterstitial();
    EXPECT_FALSE(AdSimulation::get().showing());
    frames(kLoadFrames);
    ASSERT_TRUE(m.IsInterstitialReady());
    m.ShowInterstitial();
    EXPECT_TRUE(m.currentInterstitial()->showing());
    // Ready means loaded and not yet shown, so it turns false as soon as the ad is on screen.
    EXPECT_FALSE(m.IsInterstitialReady());
    AdSimulation::get().closeShowing();

    // Kept for its address only: the next request may destroy this ad, so it must not be read
    // afterwards.
    const engine::InterstitialAd* first = m.currentInterstitial();
    m.RequestInterstitial(false);
    EXPECT_NE(m.currentInterstitial(), first);
    EXPECT_EQ(AdSimulation::get().interstitials().size(), 1u);
}

// "Bonus" is neither of the two known purposes. With test ads off it leaves the unit chosen by the
// last known purpose; with them on, every purpose tried here gets the test unit.
TEST_F(Manager, ARewardedRequestForAnotherPurposeKeepsThePreviousUnit) {
    AdmobManager& m = build();
    EXPECT_EQ(m.rewardedAdUnitId(), "");
    m.RequestRewardedVideo("Vehicle");
    m.RequestRewardedVideo("Bonus");
    EXPECT_EQ(m.rewardedAdUnitId(), testing::kOwnVehicle);
    EXPECT_EQ(RewardedVideoAd::instance().adUnitId(), testing::kOwnVehicle);
    m.testAds = true;
    m.RequestRewardedVideo("Bonus");
    EXPECT_EQ(m.rewardedAdUnitId(), AdmobManager::kTestRewardedId);
}

TEST_F(Manager, ShowingARewardedVideoWithNoneLoadedShowsNothingAndAsksForVehicleThenFuel) {
    AdmobManager& m = build();
    m.ShowRewardBasedVideo();
    EXPECT_FALSE(AdSimulation::get().showing());
    // Rewarded requests go through one shared instance, so only the unit asked for last can be
    // seen here.
    EXPECT_EQ(m.rewardedAdUnitId(), testing::kOwnFuel);
    EXPECT_EQ(RewardedVideoAd::instance().state(), AdLoadState::Loading);
    frames(kLoadFrames);
    m.ShowRewardBasedVideo();
    EXPECT_TRUE(RewardedVideoAd::instance().showing());
}

// The rows share one manager and one simulation and run in table order, so a row that changes the
// settings has to put them back before it ends.
TEST_F(Manager, EverySdkEventIsWrittenToTheLogWithTheQuotedText) {
    AdmobManager& m = build();
    AdSimulation& sim = AdSimulation::get();
    struct Row {
        const char* label;
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    // The actions capture the manager and the simulation by reference and do nothing while the
    // table is built; they run in the loop below.
    const std::vector<Row> rows = {
        {"banner",
         [&] {
             m.RequestBanner();
             frames(kLoadFrames);
             sim.banners().back()->click();
             // This frame runs inside the row's capture, so an event delivered in it counts for
             // this row and not for the next.
             frames(1);
         },
         {"HandleAdLoaded event received", "HandleAdOpened event received",
          "HandleAdLeftApplication event received", "HandleAdClosed event received"}},
        {"banner without fill",
         [&] {
             sim.settings().fill = engine::AdFill::Never;
             m.RequestBanner();
             frames(kLoadFrames);
             sim.settings().fill = engine::AdFill::Normal;
         },
         {"HandleFailedToReceiveAd event received with message: No fill"}},
        {"interstitial",
         [&] {
             m.RequestInterstitial(false);
             frames(kLoadFrames);
             m.ShowInterstitial();
             frames(1);
             sim.interstitials().back()->click();
             frames(1);
         },
         {"HandleInterstitialLoaded event received", "HandleInterstitialOpened event received",
          "HandleInterstitialLeftApplication event received", "HandleInterstitialClosed event received"}},
        {"interstitial without fill",
         [&] {
             sim.settings().fill = engine::AdFill::Never;
             sim.settings().failureMessage = "Network error";
             m.RequestInterstitial(false);
             frames(kLoadFrames);
             // Resets the failure message along with the fill. Otherwise the last row would read
             // "Network error" where it expects "No fill".
             sim.settings() = {};
         },
         {"HandleInterstitialFailedToLoad event received with message: Network error"}},
        {"rewarded video watched to the end (the reward itself writes nothing)",
         [&] {
             m.RequestRewardedVideo("Fuel");
             frames(kLoadFrames);
             m.ShowRewardBasedVideo();
             RewardedVideoAd::instance().click();
             sim.finishShowing();
             frames(1);
         },
         {"HandleRewardBasedVideoLoaded event received", "HandleRewardBasedVideoOpened event received",
          "HandleRewardBasedVideoStarted event received",
          "HandleRewardBasedVideoLeftApplication event received",
          "HandleRewardBasedVideoClosed event received"}},
        {"rewarded video without fill",
         [&] {
             sim.settings().fill = engine::AdFill::Never;
             m.RequestRewardedVideo("Fuel");
             frames(kLoadFrames);
             sim.settings() = {};
         },
         {"HandleRewardBasedVideoFailedToLoad event received with message: No fill"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Whole lists are compared, so a missing, extra or reordered event fails the row.
        EXPECT_EQ(infoLinesOf(row.act), row.lines);
    }
}

// The scene's loader adds another manager at each load, so every load puts a duplicate beside the
// surviving first one.
TEST_F(Manager, TheFirstManagerSurvivesSceneLoadsAndALaterOneRemovesItself) {
    AdmobManager& first = build([](AdmobManager& a) { a.loadBannerInStart = true; });
    const engine::Ref<engine::SceneObject> firstObject(first.object());
    EXPECT_EQ(RewardedVideoAd::instance().onAdRewarded.size(), 1u);
    frames(kLoadFrames);
    // Starts after the first banner has loaded, so that its loaded event is not among the lines
    // counted at the end.
    engine::LogCapture log;
    for (int load = 0; load < 2; ++load) {
        scene->requestLoad();
        // The load is carried out in a frame, not in the call; the second frame leaves time for
        // the duplicate to go.
        frames(2);
        EXPECT_EQ(AdmobManager::instance.get(), &first);
        EXPECT_TRUE(firstObject);
        EXPECT_EQ(scene->findAll<AdmobManager>(true).size(), 1u) << "the duplicate is gone";
    }
    EXPECT_EQ(RewardedVideoAd::instance().onAdRewarded.size(), 1u) << "the duplicate subscribed nothing";
    // Only the count can reveal a second request: the two loads run 4 frames in all, too few for
    // another banner to load and write a line.
    EXPECT_EQ(AdSimulation::get().banners().size(), 1u) << "nor did it request a banner";
    EXPECT_EQ(first.currentBanner()->state(), AdLoadState::Loaded) << "the banner outlives the load";
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(Manager, TheTestPanelCallsTheLiveManager) {
    AdmobManager& m = build([](AdmobManager& a) { a.bannerAdsize = BannerAdSizes::SmartBanner; });
    // The panel is added by hand and not by the loader, so a fresh load does not bring it back.
    // The last checks rely on this.
    AdmobTestCall& panel = scene->createObject("AdmobTestCall").add<AdmobTestCall>();
    panel.LoadBanner();
    ASSERT_NE(m.currentBanner(), nullptr);
    EXPECT_EQ(m.currentBanner()->size(), AdSize::smartBanner());
    panel.HideBanner();
    EXPECT_FALSE(m.currentBanner()->visible());
    panel.ShowBanner();
    EXPECT_TRUE(m.currentBanner()->visible());
    panel.DestroyBanner();
    EXPECT_EQ(m.currentBanner()->state(), AdLoadState::Destroyed);
    panel.LoadInterstitial();
    frames(kLoadFrames);
    panel.ShowInterstitial();
    EXPECT_TRUE(m.currentInterstitial()->showing());
    AdSimulation::get().closeShowing();
    panel.ShowRewardedVideo();  // nothing loaded yet: asks for videos
    EXPECT_EQ(m.rewardedAdUnitId(), testing::kOwnFuel);

    engine::LogCapture log;
    panel.SceneLoad();  // no scene named: an error, no load
    EXPECT_TRUE(log.contains(LogLevel::Error, "sceneToLoad is empty"));
    panel.sceneToLoad = "City";
    panel.SceneLoad();
    // The load happens in this frame and takes the panel's object with it, so the panel reference
    // must not be used from here on. The manager outlives the load and can still be compared.
    frames(1);
    EXPECT_FALSE(scene->find("AdmobTestCall", true)) << "the scene was loaded afresh";
    EXPECT_EQ(AdmobManager::instance.get(), &m);
}

}  // namespace
}  // namespace ads
