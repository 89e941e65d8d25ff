// The test ads in a headless screenshot: drawn offscreen (EGL surfaceless) like everything else the UI
// draws, so they show in windows and in headless pictures alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/app/display_setup.h"
#include "engine/app/runtime.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/mobile_ads.h"
#include "engine/mobile_ads/rewarded_video_ad.h"
#include "engine/render/camera.h"
#include "engine/render/sky_light.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/png_picture.h"

namespace engine {
namespace {

using testing::PngPicture;
using testing::Rgb;

// Builds a whole runtime with a headless display, so that the pictures come from the real drawing
// path. Tests step frames, take a screenshot through the console and judge single pixels by colour
// class.
class AdScreenshot : public ::testing::Test {
  protected:
    static constexpr Color kSky{0.9f, 0.9f, 0.2f, 1};  // yellow: nothing an ad draws

    void SetUp() override {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
        // The display flags must be registered before parsing, or --headless would not be a known
        // flag.
        CommandLine flags;
        addDisplayFlags(flags);
        ASSERT_TRUE(flags.parse(std::vector<std::string>{"--headless"}));
        auto started = startDisplay(runtime, flags);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // display.
        ASSERT_TRUE(started) << started.detail();
        display = std::move(*started);
        Scene& s = runtime.scene();
        // The scene holds only a camera and a plain sky, so a pixel no ad covers shows the sky
        // colour.
        s.createObject("Eye").add<Camera>().isMain = true;
        s.createObject("Sun").add<SkyLight>().lighting.skyColor = kSky;
        MobileAds::initialize(s, "ca-app-pub-3940256099942544~3347511713");
    }
    void TearDown() override {
        AdSimulation::get().reset();
        RewardedVideoAd::instance().reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.driver().advanceFrame();
    }

    // The picture goes through a file in the temporary folder. Give each shot in a test its own
    // name to keep them apart.
    PngPicture shoot(const std::string& name) {
        const std::string file = (folder.path() / name).string();
        EXPECT_EQ(runtime.console().execute("screenshot " + file), "ok");
        return PngPicture::load(file);
    }
    // The colour tests leave slack for rounding and shading. The sky's 0.9 is about 230 of 255 and
    // its 0.2 about 51, well within these limits.
    static bool isSky(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b < 90; }
    static bool isBannerBlue(const Rgb& c) { return c.b > 180 && c.r < 70 && c.g > 90 && c.g < 140; }
    static bool isDarkCover(const Rgb& c) { return c.r < 50 && c.g < 50 && c.b < 60; }
    static bool isCloseRed(const Rgb& c) { return c.r > 180 && c.g < 80 && c.b < 80; }

    // The order of these members matters. The runtime takes its data folder from the one above it,
    // and destruction runs in reverse: display, then runtime, then folder.
    testing::TempFolder folder;
    Runtime runtime{Runtime::Options{.dataDir = folder.path(), .seed = 3}};
    std::unique_ptr<Display> display;
};

TEST_F(AdScreenshot, TheBannerShowsAtItsCornerAndTheFullScreenAdsCoverTheGame) {
    BannerView banner("ca-app-pub-3940256099942544/6300978111", AdSize::mediumRectangle(),
                      AdPosition::TopLeft);
    banner.loadAd({});
    frames(31);
    PngPicture p = shoot("banner.png");
    ASSERT_EQ(p.width, 1280);
    EXPECT_TRUE(isBannerBlue(p.at(8, 8)));
    // The banner is 300 x 250 at the top left. This point lies 8 pixels inside its far corner,
    // while (310, 8) and (8, 260) lie 10 pixels outside its right and bottom edges.
    EXPECT_TRUE(isBannerBlue(p.at(292, 242)));
    EXPECT_TRUE(isSky(p.at(310, 8)));
    EXPECT_TRUE(isSky(p.at(8, 260)));
    EXPECT_TRUE(isSky(p.at(900, 500)));

    InterstitialAd interstitial("ca-app-pub-3940256099942544/1033173712");
    interstitial.loadAd({});
    frames(31);
    interstitial.show();
    frames(1);
    p = shoot("interstitial.png");
    EXPECT_TRUE(isDarkCover(p.at(900, 600)));
    EXPECT_TRUE(isDarkCover(p.at(8, 8))) << "over the banner too";
    // The point lies 30 pixels in from the right and top edges: a margin of 24 and then 6 more to
    // land inside the button.
    EXPECT_TRUE(isCloseRed(p.at(1280 - 24 - 6, 24 + 6))) << "the close button at the top right";
    // Ends the interstitial without waiting for its countdown, so the dark cover in the next
    // picture can only be the video's.
    AdSimulation::get().closeShowing();

    RewardedVideoAd& video = RewardedVideoAd::instance();
    video.loadAd({}, "ca-app-pub-3940256099942544/5224354917");
    frames(31);
    video.show();
    frames(1);
    p = shoot("rewarded.png");
    EXPECT_TRUE(isDarkCover(p.at(900, 600)));
    EXPECT_TRUE(isCloseRed(p.at(1280 - 24 - 6, 24 + 6)));
    AdSimulation::get().closeShowing();
    frames(1);
    p = shoot("after.png");
    EXPECT_TRUE(isSky(p.at(900, 600)));
    // The banner stayed loaded and visible under both full screen ads, so it shows again once they
    // are gone.
    EXPECT_TRUE(isBannerBlue(p.at(8, 8)));
}

// A console screenshot draws the scene as it stands, without running a frame: an ad the game shows from a
// tap handled between two frames must be on that picture, and gone from it once ended.
TEST_F(AdScreenshot, AnAdShownOrEndedBetweenFramesIsOnTheVeryNextPicture) {
    BannerView banner("ca-app-pub-3940256099942544/6300978111", AdSize::mediumRectangle(),
                      AdPosition::TopLeft);
    banner.loadAd({});
    // Hidden while still loading, the banner finishes its load unseen, so the show() below has
    // nothing left to wait for.
    banner.hide();
    InterstitialAd interstitial("ca-app-pub-3940256099942544/1033173712");
    interstitial.loadAd({});
    RewardedVideoAd& video = RewardedVideoAd::instance();
    video.loadAd({}, "ca-app-pub-3940256099942544/5224354917");
    // All three loads run side by side in these frames. They are the last frames of the test, so
    // each picture below must reflect the calls made just before it.
    frames(31);
    // The baseline: if the corner were not sky here, the later banner checks would prove nothing.
    ASSERT_TRUE(isSky(shoot("none.png").at(8, 8)));

    banner.show();
    EXPECT_TRUE(isBannerBlue(shoot("banner.png").at(8, 8)));
    banner.hide();
    EXPECT_TRUE(isSky(shoot("banner-hidden.png").at(8, 8)));

    interstitial.show();
    PngPicture p = shoot("interstitial.png");
    EXPECT_TRUE(isDarkCover(p.at(900, 600)));
    EXPECT_TRUE(isCloseRed(p.at(1280 - 24 - 6, 24 + 6)));
    AdSimulation::get().closeShowing();
    EXPECT_TRUE(isSky(shoot("interstitial-closed.png").at(900, 600)));

    video.show();
    p = shoot("rewarded.png");
    EXPECT_TRUE(isDarkCover(p.at(900, 600)));
    // No frame has run since show(), so the countdown still stands at its full 5 seconds.
    EXPECT_EQ(runtime.console().execute("text TestAd_RewardedCountdown"), "Reward in 5 s");
    // Ends the video as if watched to the end, where the interstitial above was closed; both ways
    // must clear the picture at once.
    AdSimulation::get().finishShowing();
    EXPECT_TRUE(isSky(shoot("rewarded-finished.png").at(900, 600)));
}

}  // namespace
}  // namespace engine
