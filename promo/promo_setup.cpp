/*
 * Connects the promo banners to the command line, the console and a scene. Flags are declared
 * before parsing and read afterwards into a PromoSettings, from which makeManager builds a
 * configured RPX_Manager. addPromoManager stops there, while addPromoToScene goes on to lay out a
 * canvas of banners made by addBannerView. Views and console commands are not handed the manager;
 * they find it through RPX_Manager::Instance when they need it.
 */
#include "promo/promo_setup.h"

#include "engine/app/command_line.h"
#include "engine/app/console.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_rect.h"
#include "promo/rpx_handler.h"
#include "promo/rpx_manager.h"
#include "promo/shipped_feed.h"

namespace promo {
namespace {

constexpr int kMainBanners = 2;  // the shipped feed's screens

// Half the banner images' own size, so the banners sit in the showroom's free corners.
constexpr engine::Vec2 kBannerSize{160, 80};

// One point serves as both anchor and pivot, so position is the offset from that point of the
// parent to the matching point of the banner.
void addBanner(engine::Scene& scene, engine::SceneObject& canvas, const std::string& name, int bannerID,
               bool backscreen, engine::Vec2 anchor, engine::Vec2 position) {
    // The result of get is dereferenced unchecked because addBannerView has just added a UiRect.
    engine::UiRect& rect = *addBannerView(scene, canvas, name, bannerID, backscreen).get<engine::UiRect>();
    rect.setAnchor(anchor);
    rect.setPivot(anchor);
    rect.setPosition(position);
    rect.setSize(kBannerSize);
}

}  // namespace

void addPromoFlags(engine::CommandLine& flags) {
    flags.addFlag({"--promo-feed", "URL", "promo feed for both banner sets (default: the shipped feed)"});
    flags.addFlag({"--bundle-id", "ID", "this game's bundle id; its own ads are never shown"});
}

// A flag that was not given leaves its field empty, and makeManager then applies the default.
PromoSettings readPromoFlags(const engine::CommandLine& flags) {
    PromoSettings settings;
    if (auto feed = flags.value("--promo-feed")) settings.feedUrl = std::string(*feed);
    if (auto id = flags.value("--bundle-id")) settings.bundleId = std::string(*id);
    return settings;
}

void addPromoCommands(engine::Console& console) {
    // Static, so the handler can use it without a capture and long after this function has
    // returned.
    static const std::string kUsage =
        "promo ready|urls|images|textures|reset main|backscreen, or promo installed";
    console.add("promo", kUsage, 1, 2, [](const engine::Console::Arguments& a) -> std::string {
        // Looked up on each call, since the command is registered without reference to a scene and
        // a manager may not exist.
        RPX_Manager* m = RPX_Manager::Instance.get();
        if (!m) return "error: the scene has no promo manager";
        // Handled before the check for two words, because it is the one form that takes no set
        // name.
        if (a[0] == "installed")
            return a.size() == 1 ? engine::Console::join(m->InstalledApps()) : "error: usage: " + kUsage;
        if (a.size() != 2 || (a[1] != "main" && a[1] != "backscreen")) return "error: usage: " + kUsage;
        const bool back = a[1] == "backscreen";
        if (a[0] == "ready") return (back ? m->Backscreen_RPXReady() : m->Main_RPXReady()) ? "true" : "false";
        if (a[0] == "urls")
            return engine::Console::join(back ? m->Backscreen_BannerURLs : m->Main_BannerURLs);
        if (a[0] == "images")
            return engine::Console::join(back ? m->Backscreen_BannerImageURLs : m->Main_BannerImageURLs);
        if (a[0] == "textures") {
            std::vector<std::string> sizes;
            for (const auto& t : back ? m->Backscreen_BannerTextures : m->Main_BannerTextures) {
                // A 320 by 160 texture is listed as "320x160"; an empty entry keeps its place as
                // "none", so positions still match the banner numbers.
                sizes.push_back(t ? std::to_string(t->width()) + "x" + std::to_string(t->height()) : "none");
            }
            return engine::Console::join(sizes);
        }
        if (a[0] == "reset") {
            if (back) {
                m->ResetBackscreenBanners();
            } else {
                m->ResetMainBanners();
            }
            return "ok";
        }
        return "error: usage: " + kUsage;
    });
}

namespace {

RPX_Manager& makeManager(engine::Scene& scene, const PromoSettings& settings) {
    // The shipped feed is installed only when no URL was given.
    std::string feed = settings.feedUrl ? *settings.feedUrl : installShippedFeed();

    engine::SceneObject& managerObject = scene.createObject("RPX_Manager");
    RPX_Manager& manager = managerObject.add<RPX_Manager>();
    if (settings.bundleId) manager.BundleID = *settings.bundleId;
    // With an empty address the manager keeps the feed URLs it was created with.
    if (!feed.empty()) {
        manager.RPX_AdURL = feed;
        manager.RPX_AdURL_Backscreen = feed;
    }
    // Every screen rotates through its games from one run and reset to the next.
    manager.isAd1 = manager.isAd2 = manager.isAd3 = manager.isAd4 = manager.isAd5 = true;
    return manager;
}

}  // namespace

engine::SceneObject& addBannerView(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                   int bannerID, bool backscreen) {
    engine::SceneObject& banner = scene.createObject(name, &parent.transform());
    banner.add<engine::UiRect>();
    // Added before the handler, whose onCreate looks for a TextureBox on the same object and logs
    // an error when there is none.
    banner.add<engine::TextureBox>();
    auto& button = banner.add<engine::Button>();
    auto& handler = banner.add<RPX_Handler>();
    // Setting these after add is early enough: the handler's onCreate reads neither of them.
    handler.bannerID = bannerID;
    handler.backscreen_ad = backscreen;
    // The click handler keeps a Ref rather than a plain reference, and tests it on each click, so
    // a press after the handler is gone does nothing.
    engine::Ref<RPX_Handler> ref(handler);
    button.addClickHandler([ref] {
        if (RPX_Handler* h = ref.get()) h->FncBtnPress();
    });
    return banner;
}

void addPromoManager(engine::Scene& scene, const PromoSettings& settings) {
    makeManager(scene, settings);
}

void addPromoToScene(engine::Scene& scene, const PromoSettings& settings) {
    RPX_Manager& manager = makeManager(scene, settings);

    engine::SceneObject& canvas = scene.createObject("PromoCanvas");
    canvas.add<engine::Canvas>().setSortOrder(10);
    for (int i = 1; i <= kMainBanners; ++i) {
        // Banner 1 sits at x 470 and banner 2 at 650: the step of 180 is the width of 160 plus a
        // gap of 20.
        addBanner(scene, canvas, "RPX_Main_" + std::to_string(i), i, false, {0, 1},
                  {470.0f + 180.0f * static_cast<float>(i - 1), -20});
    }
    // The limit comes from the manager, so there is one view for each backscreen image it loads.
    // The y positions are -120, -210 and so on, the height of 80 plus a gap of 10.
    for (int i = 1; i <= manager.Backscreen_AdLimit; ++i) {
        addBanner(scene, canvas, "RPX_Backscreen_" + std::to_string(i), i, true, {1, 1},
                  {-20, -120.0f - 90.0f * static_cast<float>(i - 1)});
    }
}

}  // namespace promo
