// Banner views on screen: invisible until their set is ready, the texture of their banner after, the
// old one kept while the set is rebuilt, and taps that open the banner's store page.
#include "promo/rpx_handler.h"

#include "engine/ui/texture_box.h"
#include "tests/promo/promo_world.h"

namespace promo::testing {
namespace {

const std::vector<Slot> kFeed = {{"2a", "com.tarnwick.b1"},
                                 {"2b", "com.tarnwick.b2"},
                                 {"1a", "com.tarnwick.a1"},
                                 {"1b", "com.tarnwick.a2"},
                                 {"1c", "com.tarnwick.a3"}};

class BannerViewTest : public PromoTest {
  protected:
    RPX_Handler& bannerView(const std::string& name, int bannerID, bool backscreen) {
        engine::SceneObject& o = scene().createObject(name);
        o.add<engine::TextureBox>();
        RPX_Handler& h = o.add<RPX_Handler>();
        h.bannerID = bannerID;
        h.backscreen_ad = backscreen;
        return h;
    }
    static engine::TextureBox& box(RPX_Handler& h) { return *h.object().get<engine::TextureBox>(); }
};

TEST_F(BannerViewTest, ShowsItsBannerOnceTheSetIsReadyAndOpensItsUrlWhenTapped) {
    serveFeed(kFeed);
    start([](RPX_Manager& m) { m.isAd1 = true; });
    RPX_Handler& second = bannerView("Banner2", 2, false);
    RPX_Handler& back = bannerView("Back1", 1, true);
    RPX_Handler& outside = bannerView("Banner9", 9, false);
    EXPECT_EQ(box(second).tint().a, 0.0f);
    second.FncBtnPress();  // not ready: nothing opens
    EXPECT_TRUE(opened.empty());

    ASSERT_TRUE(untilReady());
    frames(2);  // the next frame schedules the reload, the one after loads it
    EXPECT_TRUE(second.textureSet());
    EXPECT_EQ(box(second).texture(), manager().Main_BannerTextures[1]);
    EXPECT_EQ(box(second).tint(), (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(box(back).texture(), manager().Backscreen_BannerTextures[0]);
    second.FncBtnPress();
    EXPECT_EQ(opened, std::vector<std::string>{adUrl("com.tarnwick.b1")});

    // Out of range: never a texture, taps ignored.
    EXPECT_FALSE(outside.textureSet());
    EXPECT_EQ(box(outside).tint().a, 0.0f);
    outside.FncBtnPress();
    EXPECT_EQ(opened.size(), 1u);

    // A reset: the old texture stays while the set is rebuilt and taps do nothing; then the new one.
    RPX_Handler& first = bannerView("Banner1", 1, false);
    frames(2);
    const auto shownBefore = box(first).texture();
    ASSERT_TRUE(shownBefore);
    const auto backBefore = box(back).texture();
    manager().ResetMainBanners();
    // Before any frame: the set is not ready whether the new image is still on its way or not.
    second.FncBtnPress();
    EXPECT_EQ(opened.size(), 1u);
    frames(1);
    EXPECT_EQ(box(first).texture(), shownBefore);
    ASSERT_TRUE(untilReady());
    frames(2);
    EXPECT_EQ(box(first).texture(), manager().Main_BannerTextures[0]);
    EXPECT_NE(box(first).texture(), shownBefore);  // screen 1 rotated to another game
    EXPECT_EQ(box(back).texture(), backBefore);
}

TEST_F(BannerViewTest, ABannerOfASetThatNeverGetsReadyStaysInvisible) {
    server.serve("/ad/1.json", "gone", 404);
    start();
    RPX_Handler& view = bannerView("Banner1", 1, false);
    settle();
    frames(10);
    EXPECT_FALSE(view.textureSet());
    EXPECT_EQ(box(view).tint().a, 0.0f);
}

TEST_F(BannerViewTest, TextureRequestsLogTheBackscreenCount) {
    serveFeed(kFeed);
    start();
    ASSERT_TRUE(untilReady());
    engine::LogCapture log;
    manager().GetAdTexture(1, false);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Info, "GetAdTexture requested! bannerIndex:1, isBackscreen:False"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "COUNT IS>>>>>>>>>>>>>>3"));
    EXPECT_EQ(manager().GetAdURL(1, true), manager().Backscreen_BannerURLs[0]);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "BannerIndex>>>>>>>>>>>1"));
    EXPECT_EQ(manager().GetAdURL(0, false), "");
    EXPECT_FALSE(manager().GetAdTexture(4, true));
}

}  // namespace
}  // namespace promo::testing
