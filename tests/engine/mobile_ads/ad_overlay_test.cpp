/*
 * Runs the simulated ads through a real scene and UI and checks what the overlay puts on the
 * screen. Each test loads an ad, steps frames until the load delay is over, shows it, then looks
 * up the overlay's objects by name for their visibility, rectangle and text. Clicks go through the
 * UI, so they travel from the overlay's buttons to the simulation and come back as ad events on a
 * later frame. The simulation and the rewarded video are shared by the whole process, so the
 * fixture resets both around each test.
 */
#include "engine/mobile_ads/ad_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/mobile_ads.h"
#include "engine/mobile_ads/rewarded_video_ad.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr double kFrame = 1.0 / 60;

// A scene with the UI and the ads SDK, as the game runs it, on the 1280 x 720 reference screen.
class Overlay : public ::testing::Test {
  protected:
    // The resets come first so that ads or handlers from an earlier test are gone before this
    // scene is used. The scene owns the UiSystem; ui only points at it.
    Overlay() {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
        ui = &scene.addSystem(std::make_unique<UiSystem>(scene));
        MobileAds::initialize(scene, "ca-app-pub-3940256099942544~3347511713");
    }
    // This body runs before the members are destroyed, so the scene still exists while the shared
    // ad state is cleared.
    ~Overlay() override {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
    // A missing object counts as not shown, so this can be asked before the overlay has made it.
    bool shown(const char* name) {
        SceneObject* o = scene.find(name, true);
        return o && ui->isShown(*o);
    }
    std::string text(const char* name) { return ui->labelText(name).value_or("<none>"); }
    // Gives a default Box2 when nothing of that name is shown, and the last match when several
    // are.
    Box2 screenRect(const char* name) {
        Box2 found;
        ui->visitShown([&](SceneObject& o, const Box2& rect) {
            if (o.name() == name) found = rect;
        });
        return found;
    }

    Scene scene;
    UiSystem* ui = nullptr;
};

TEST_F(Overlay, ALoadedVisibleBannerIsDrawnAtItsPositionAndSize) {
    // The rectangles follow from the ad size and the 1280 x 720 screen. Bottom centres the 320
    // wide banner at (1280 - 320) / 2 = 480 and starts it at 720 - 50 = 670. TopRight starts the
    // 728 wide leaderboard at 1280 - 728 = 552. Center puts the 468 x 60 one at (406, 330).
    struct Row {
        const char* label;
        AdSize size;
        AdPosition position;
        Box2 expected;  // screen pixels on the 1280 x 720 screen, origin top left
    };
    const Row rows[] = {
        {"medium rectangle top left", AdSize::mediumRectangle(), AdPosition::TopLeft, {{0, 0}, {300, 250}}},
        {"banner bottom", AdSize::banner(), AdPosition::Bottom, {{480, 670}, {800, 720}}},
        {"leaderboard top right", AdSize::leaderboard(), AdPosition::TopRight, {{552, 0}, {1280, 90}}},
        {"smart banner top", AdSize::smartBanner(), AdPosition::Top, {{0, 0}, {1280, 50}}},
        {"centre", AdSize::iabBanner(), AdPosition::Center, {{406, 330}, {874, 390}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        BannerView banner(kTestBanner, row.size, row.position);
        banner.loadAd({});
        // One frame is far short of the load delay of half a second, which is 30 frames. The 30
        // after it finish the load and leave one to spare.
        frames(1);
        EXPECT_FALSE(shown("TestAd_Banner")) << "not drawn while loading";
        frames(30);
        ASSERT_TRUE(shown("TestAd_Banner"));
        EXPECT_EQ(screenRect("TestAd_Banner"), row.expected);
        banner.hide();
        frames(1);
        EXPECT_FALSE(shown("TestAd_Banner"));
        banner.show();
        frames(1);
        EXPECT_TRUE(shown("TestAd_Banner"));
        banner.destroy();
        frames(1);
        EXPECT_FALSE(shown("TestAd_Banner"));
    }
    // This form takes a top left corner in pixels instead of a named position: 100 + 320 = 420 and
    // 40 + 50 = 90 give the far corner.
    BannerView custom(kTestBanner, AdSize::custom(320, 50), 100, 40);
    custom.loadAd({});
    frames(31);
    EXPECT_EQ(screenRect("TestAd_Banner"), (Box2{{100, 40}, {420, 90}}));
    EXPECT_EQ(text("TestAdBannerText"), "Test Ad 320 x 50");
}

TEST_F(Overlay, AnInterstitialCoversTheScreenCountsDownAndClosesByItsButton) {
    InterstitialAd ad(kTestInterstitial);
    std::vector<std::string> events;
    ad.onAdOpening.subscribe([&](InterstitialAd&, const AdEventArgs&) { events.push_back("opening"); });
    ad.onAdClosed.subscribe([&](InterstitialAd&, const AdEventArgs&) { events.push_back("closed"); });
    ad.onAdLeavingApplication.subscribe(
        [&](InterstitialAd&, const AdEventArgs&) { events.push_back("left"); });
    ad.loadAd({});
    frames(30);
    ad.show();
    frames(1);
    ASSERT_TRUE(shown("TestAd_Interstitial"));
    EXPECT_EQ(screenRect("TestAd_Interstitial"), (Box2{{0, 0}, {1280, 720}}));
    // The seconds left are rounded up. After 1 frame 179 / 60 = 2.98 s remain and read as 3; after
    // 60 more, 119 / 60 = 1.98 s read as 2.
    EXPECT_EQ(text("TestAd_InterstitialText"), "Closes in 3 s");
    frames(60);
    EXPECT_EQ(text("TestAd_InterstitialText"), "Closes in 2 s");
    // The click ends the ad in the simulation at once, but its closed event stays queued until the
    // next frame runs.
    ASSERT_TRUE(ui->click("TestAd_InterstitialClose").ok());
    EXPECT_FALSE(AdSimulation::get().showing());
    EXPECT_EQ(events, std::vector<std::string>{"opening"}) << "closed reaches the handlers next frame";
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(shown("TestAd_Interstitial"));

    // A tap on the ad itself leaves for the advertiser.
    ad.loadAd({});
    frames(30);
    ad.show();
    frames(1);
    // The list was not cleared, so it goes on from the first showing. Leaving through the ad also
    // closes it: "left" comes before the second "closed".
    ASSERT_TRUE(ui->click("TestAd_Interstitial").ok());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed", "opening", "left", "closed"}));
    EXPECT_FALSE(shown("TestAd_Interstitial"));
}

TEST_F(Overlay, ARewardedVideoCountsDownThenPaysAndClosedEarlyItDoesNot) {
    RewardedVideoAd& video = RewardedVideoAd::instance();
    std::vector<std::string> events;
    video.onAdRewarded.subscribe([&](RewardedVideoAd&, const Reward&) { events.push_back("rewarded"); });
    video.onAdClosed.subscribe([&](RewardedVideoAd&, const AdEventArgs&) { events.push_back("closed"); });
    video.loadAd({}, kTestRewarded);
    frames(30);
    video.show();
    frames(1);
    ASSERT_TRUE(shown("TestAd_Rewarded"));
    EXPECT_FALSE(shown("TestAd_Interstitial"));
    EXPECT_EQ(text("TestAd_RewardedCountdown"), "Reward in 5 s");
    // 241 frames have now run since show, so 5 - 241 / 60 = 0.98 s remain and read as 1. The next
    // 60 pass the 300 frames of the whole video.
    frames(4 * 60);
    EXPECT_EQ(text("TestAd_RewardedCountdown"), "Reward in 1 s");
    EXPECT_TRUE(events.empty());
    frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_FALSE(shown("TestAd_Rewarded"));

    events.clear();
    video.loadAd({}, kTestRewarded);
    frames(30);
    video.show();
    // Only 60 of the video's 300 frames have run, so closing it now must give "closed" without
    // "rewarded".
    frames(60);
    ASSERT_TRUE(ui->click("TestAd_RewardedClose").ok());
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_FALSE(shown("TestAd_Rewarded"));
}

TEST_F(Overlay, TheOverlayIsOneCanvasOnTopThatSurvivesASceneLoadAndFollowsAtGameSpeedZero) {
    // The game's own canvas has a sort order of 10, so the overlay has to sort above that to come
    // last in the list checked below.
    scene.setLoader([](Scene& s) { s.createObject("GameCanvas").add<Canvas>().setSortOrder(10); });
    scene.load();
    // A second initialize on the same scene must reuse the overlay that is there, not add another.
    MobileAds::initialize(scene, "again");
    EXPECT_EQ(scene.findAll<AdOverlay>(true).size(), 1u);
    BannerView banner(kTestBanner, AdSize::mediumRectangle(), AdPosition::TopLeft);
    banner.loadAd({});
    scene.clock().setSpeed(0);  // paused: the ads still load and draw
    frames(31);
    EXPECT_TRUE(shown("TestAd_Banner"));
    // The load is only requested here and happens while the next frames run. Two canvases
    // afterwards means that the game's canvas was replaced, while the overlay and its loaded
    // banner were kept.
    scene.requestLoad();
    frames(2);
    ASSERT_EQ(scene.findAll<AdOverlay>(true).size(), 1u);
    EXPECT_TRUE(shown("TestAd_Banner"));
    ASSERT_EQ(ui->canvases().size(), 2u);
    EXPECT_EQ(ui->canvases().back()->object().name(), AdOverlay::kObjectName);
}

}  // namespace
}  // namespace engine
