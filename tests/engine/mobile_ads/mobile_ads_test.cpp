/*
 * Checks the order and timing of the events that simulated ads raise, without looking at the
 * screen. Loading, showing and clicking only queue events, and running scene frames delivers them,
 * so each test acts, steps a number of frames and compares a journal of strings. The simulation's
 * settings and the rewarded video are shared by the whole process, so the fixture resets them
 * before and after each test. Times are counted in frames of 1/60 s.
 */
#include "engine/mobile_ads/mobile_ads.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/rewarded_video_ad.h"

namespace engine {
namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
// Not one of the test units, so the fill rate setting applies to it.
constexpr const char* kOwnBanner = "ca-app-pub-1111111111111111/2222222222";
constexpr double kFrame = 1.0 / 60;

// A scene with the simulation's pump, and a journal of every event raised.
class MobileAdsTest : public ::testing::Test {
  protected:
    // Resetting before initialize drops settings such as a fill rate or failure message that
    // another test changed, so the defaults hold again.
    void SetUp() override {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
        MobileAds::initialize(scene, "ca-app-pub-3940256099942544~3347511713");
    }
    void TearDown() override {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
    // A template because the handlers receive the concrete ad type, which differs between banner
    // and interstitial. The name is captured by value, since the handlers run long after this call
    // has returned.
    template <class Ad>
    void journalFiveEvents(Ad& ad, const std::string& who) {
        ad.onAdLoaded.subscribe([this, who](Ad&, const AdEventArgs&) { journal.push_back(who + ".loaded"); });
        ad.onAdFailedToLoad.subscribe([this, who](Ad&, const AdFailedToLoadArgs& a) {
            journal.push_back(who + ".failed:" + a.message);
        });
        ad.onAdOpening.subscribe(
            [this, who](Ad&, const AdEventArgs&) { journal.push_back(who + ".opening"); });
        ad.onAdClosed.subscribe([this, who](Ad&, const AdEventArgs&) { journal.push_back(who + ".closed"); });
        ad.onAdLeavingApplication.subscribe(
            [this, who](Ad&, const AdEventArgs&) { journal.push_back(who + ".left"); });
    }

    Scene scene;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(MobileAdsTest, BannerLoadsAfterTheDelayInFramesAndCanBeHidden) {
    EXPECT_TRUE(MobileAds::initialized());
    BannerView banner(kTestBanner, AdSize::mediumRectangle(), AdPosition::TopLeft);
    journalFiveEvents(banner, "banner");
    banner.loadAd(AdRequest::Builder().build());
    // Hiding during the load doesn't cancel it: the ad still reaches Loaded and raises its event,
    // but stays invisible until show().
    banner.hide();
    EXPECT_EQ(banner.state(), AdLoadState::Loading);
    frames(29);  // 0.5 s of unscaled time is 30 frames
    EXPECT_TRUE(journal.empty());
    frames(1);
    EXPECT_EQ(journal, Journal{"banner.loaded"});
    EXPECT_EQ(banner.state(), AdLoadState::Loaded);
    EXPECT_FALSE(banner.visible());
    banner.show();
    EXPECT_TRUE(banner.visible());
    // One click queues three events: opening, left and closed. They are delivered together, in
    // that order, by the next frame.
    banner.click();
    EXPECT_EQ(journal, Journal{"banner.loaded"}) << "events wait for the start of the next frame";
    frames(1);
    EXPECT_EQ(journal, (Journal{"banner.loaded", "banner.opening", "banner.left", "banner.closed"}));
    banner.destroy();
    EXPECT_EQ(banner.state(), AdLoadState::Destroyed);
}

TEST_F(MobileAdsTest, FillDelayAndFailureAreSettable) {
    AdSimulation& sim = AdSimulation::get();
    sim.settings().fillRate = 0;  // the publisher's own units never fill; the test units still do
    // Even with no delay the result is not raised inside loadAd; it takes one frame to arrive.
    sim.settings().loadDelaySeconds = 0;
    BannerView own(kOwnBanner, AdSize::custom(320, 50), 10, 20);
    BannerView test(kTestBanner, AdSize::banner(), AdPosition::Bottom);
    journalFiveEvents(own, "own");
    journalFiveEvents(test, "test");
    own.loadAd({});
    test.loadAd({});
    frames(1);
    EXPECT_EQ(journal, (Journal{"own.failed:No fill", "test.loaded"}));
    EXPECT_EQ(own.pixelPosition(), glm::ivec2(10, 20));

    journal.clear();
    // Never overrides the exemption of the test units, so the banner that loaded a moment ago now
    // fails, with the message set here.
    sim.settings().fill = AdFill::Never;
    sim.settings().failureMessage = "Network error";
    test.loadAd({});
    frames(1);
    EXPECT_EQ(journal, Journal{"test.failed:Network error"});
    // Always wins over the fill rate, which is still 0, so the publisher's own unit loads too.
    sim.settings().fill = AdFill::Always;
    own.loadAd({});
    frames(1);
    EXPECT_EQ(journal.back(), "own.loaded");
}

TEST_F(MobileAdsTest, InterstitialShowsOnceLoadedAndClosesByItselfOrWhenEnded) {
    InterstitialAd ad("ca-app-pub-3940256099942544/1033173712");
    journalFiveEvents(ad, "i");
    ad.show();  // not loaded: nothing
    ad.loadAd({});
    frames(30);
    ASSERT_TRUE(ad.isLoaded());
    ad.show();
    EXPECT_TRUE(AdSimulation::get().showing());
    EXPECT_EQ(AdSimulation::get().showingKind(), ShowingAd::Interstitial);
    // 179 frames are 2.98 s, just short of the 3 s the ad stays up. The 180th closes it and
    // delivers the event in the same frame.
    frames(3 * 60 - 1);
    EXPECT_EQ(journal.back(), "i.opening");
    frames(1);
    EXPECT_EQ(journal, (Journal{"i.loaded", "i.opening", "i.closed"}));
    EXPECT_FALSE(ad.isLoaded());  // used up

    journal.clear();
    ad.loadAd({});
    frames(30);
    ad.show();
    // Returns true because an ad was on the screen; the close after it finds none and returns
    // false. The closed event waits in the queue and arrives while the next load runs, so it
    // stands before the second "loaded".
    EXPECT_TRUE(AdSimulation::get().finishShowing());
    EXPECT_FALSE(AdSimulation::get().closeShowing());  // nothing left on screen
    ad.loadAd({});
    frames(30);
    ad.show();
    // The tap ends the ad at once, while its "left" and "closed" events need one more frame.
    ad.click();  // the player taps it and leaves for the advertiser
    EXPECT_FALSE(AdSimulation::get().showing());
    frames(1);
    EXPECT_EQ(journal,
              (Journal{"i.loaded", "i.opening", "i.closed", "i.loaded", "i.opening", "i.left", "i.closed"}));
}

TEST_F(MobileAdsTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    // There is a single rewarded video for the whole process, so instance() must return the same
    // object each time.
    RewardedVideoAd& video = RewardedVideoAd::instance();
    EXPECT_EQ(&video, &RewardedVideoAd::instance());
    std::vector<std::string> events;
    video.onAdLoaded.subscribe([&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("loaded"); });
    video.onAdOpening.subscribe([&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("opening"); });
    video.onAdStarted.subscribe([&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("started"); });
    video.onAdRewarded.subscribe([&](RewardedVideoAd&, const Reward&) { events.push_back("rewarded"); });
    video.onAdClosed.subscribe([&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("closed"); });
    video.onAdLeavingApplication.subscribe(
        [&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("left"); });
    video.onAdFailedToLoad.subscribe(
        [&](RewardedVideoAd&, const AdFailedToLoadArgs& a) { events.push_back("failed:" + a.message); });

    // The second request replaces the first while it is still loading, so only one "loaded"
    // arrives and the unit id is the later one.
    video.loadAd({}, "first");
    video.loadAd({}, "ca-app-pub-3940256099942544/5224354917");  // the later request wins
    frames(30);
    EXPECT_EQ(events, (Journal{"loaded"}));
    EXPECT_EQ(video.adUnitId(), "ca-app-pub-3940256099942544/5224354917");
    video.show();
    // 300 frames are the full 5 s of the video, so the reward is paid, and it comes before
    // "closed".
    frames(5 * 60);
    EXPECT_EQ(events, (Journal{"loaded", "opening", "started", "rewarded", "closed"}));

    events.clear();
    video.loadAd({}, video.adUnitId());
    frames(30);
    video.show();
    frames(10);
    // Unlike an interstitial, a tapped video stays on the screen: closeShowing still finds it and
    // returns true. Only 10 of its 300 frames have run, so no reward is paid.
    video.click();
    EXPECT_TRUE(AdSimulation::get().closeShowing());
    frames(1);
    EXPECT_EQ(events, (Journal{"loaded", "opening", "started", "left", "closed"}));

    events.clear();
    AdSimulation::get().settings().fill = AdFill::Never;
    video.loadAd({}, video.adUnitId());
    frames(30);
    video.show();  // nothing loaded: nothing shows
    EXPECT_EQ(events, (Journal{"failed:No fill"}));
}

TEST_F(MobileAdsTest, GameSpeedZeroDoesNotHoldLoadsBack) {
    // Loads count unscaled time, so a game paused at speed 0 still gets its banner after the usual
    // 30 frames.
    scene.clock().setSpeed(0);
    BannerView banner(kTestBanner, AdSize::smartBanner(), AdPosition::Top);
    banner.loadAd({});
    frames(30);
    EXPECT_EQ(banner.state(), AdLoadState::Loaded);
    // A negative width becomes 0, while the height is kept as given.
    EXPECT_EQ(AdSize::custom(-3, 50), (AdSize{0, 50}));
    // Each add call returns the builder so that the calls can be chained, and build() gives the
    // finished request. Extras are pairs read by position, with the value as the second part.
    const AdRequest request =
        AdRequest::Builder().addKeyword("bikes").addTestDevice("d1").addExtra("k", "v").build();
    EXPECT_EQ(request.keywords.size(), 1u);
    EXPECT_EQ(request.extras.at(0).second, "v");
}

}  // namespace
}  // namespace engine
