/*
 * Checks the text answers of the console's ads commands against ads that the tests request and
 * show through the manager. A query such as "ads banner" reports the state of that kind of ad,
 * while finish, close and fill act on the simulated SDK, so their effect shows up in later
 * queries. Loading takes frames, so the tests run them between a request and the state it should
 * reach.
 */
#include "game/ads/ads_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/console.h"
#include "tests/game/ads/ad_world.h"

namespace ads {
namespace {

// The console's ads commands over the SDK's state, driven through the manager as the game drives it.
class AdsConsole : public testing::AdWorld {
  protected:
    // The base goes first: it resets the simulation before the commands are added to this test's
    // own console.
    void SetUp() override {
        AdWorld::SetUp();
        addAdCommands(console);
    }
    // A line that gets no answer comes back as "<nothing>", which differs from the "none" of a
    // missing ad.
    std::string ask(const std::string& line) { return console.execute(line).value_or("<nothing>"); }

    engine::Console console;
};

TEST_F(AdsConsole, TheBannerGoesFromNoneThroughLoadingToHiddenAndShown) {
    AdmobManager& m = build([](AdmobManager& a) { a.testAds = true; });
    EXPECT_EQ(ask("ads banner"), "none");
    m.RequestBanner(engine::AdSize::mediumRectangle(), engine::AdPosition::TopLeft, true);
    EXPECT_EQ(ask("ads banner"), "loading");
    frames(kLoadFrames);
    EXPECT_EQ(ask("ads banner"), "hidden");
    m.ShowBannerAd();
    EXPECT_EQ(ask("ads banner"), "shown");
    m.DestroyBannerAd();
    // A destroyed banner reads the same as one that was never requested.
    EXPECT_EQ(ask("ads banner"), "none");
}

// Both kinds run the same steps on one manager, so the first has to end with nothing showing: the
// second begins by expecting an error from finish.
TEST_F(AdsConsole, FullScreenAdsGoThroughLoadedAndShowingAndEndByFinishOrClose) {
    AdmobManager& m = build([](AdmobManager& a) { a.testAds = true; });
    for (const char* kind : {"interstitial", "rewarded"}) {
        SCOPED_TRACE(kind);
        const std::string query = std::string("ads ") + kind;
        const bool interstitial = query == "ads interstitial";
        const auto request = [&] {
            interstitial ? m.RequestInterstitial(false) : m.RequestRewardedVideo("Fuel");
        };
        const auto show = [&] { interstitial ? m.ShowInterstitial() : m.ShowRewardBasedVideo(); };
        EXPECT_EQ(ask(query), "none");
        EXPECT_EQ(ask("ads finish"), "error: no ad is showing");
        request();
        EXPECT_EQ(ask(query), "loading");
        frames(kLoadFrames);
        EXPECT_EQ(ask(query), "loaded");
        show();
        EXPECT_EQ(ask(query), "showing");
        EXPECT_EQ(ask("ads finish"), "ok");
        EXPECT_EQ(ask(query), "none") << "used up";
        EXPECT_EQ(ask("ads close"), "error: no ad is showing");
        // An ad can be shown once, so trying the other ending takes a new request and a full load.
        request();
        frames(kLoadFrames);
        show();
        EXPECT_EQ(ask("ads close"), "ok");
        EXPECT_EQ(ask(query), "none");
        frames(1);
    }
}

TEST_F(AdsConsole, FillOffFailsEveryLaterRequestAndFillOnFillsIt) {
    AdmobManager& m = build();  // the publisher's own units
    // A rate of 0 would leave the publisher's units without ads, so the load below shows that
    // "fill on" overrides the rate.
    engine::AdSimulation::get().settings().fillRate = 0;
    EXPECT_EQ(ask("ads fill on"), "ok");
    m.RequestInterstitial(false);
    frames(kLoadFrames);
    EXPECT_EQ(ask("ads interstitial"), "loaded");
    EXPECT_EQ(ask("ads fill off"), "ok");
    // Replaces the interstitial that had loaded; when the new one fails, the answer drops from
    // "loaded" to "none".
    m.RequestInterstitial(false);
    m.RequestBanner();
    m.testAds = true;  // the published test units fail too
    m.RequestRewardedVideo("Vehicle");
    frames(kLoadFrames);
    EXPECT_EQ(ask("ads interstitial"), "none");
    EXPECT_EQ(ask("ads banner"), "none");
    EXPECT_EQ(ask("ads rewarded"), "none");
}

TEST_F(AdsConsole, BadArgumentsAnswerWithTheUsage) {
    build();
    for (const char* line : {"ads", "ads fill", "ads fill maybe", "ads banner now", "ads video"}) {
        SCOPED_TRACE(line);
        // Only the "error: " prefix is checked, so the wording after it is free to change.
        EXPECT_EQ(ask(line).rfind("error: ", 0), 0u) << ask(line);
    }
}

}  // namespace
}  // namespace ads
