#include "game/ads/ads_setup.h"

#include <string>

#include "engine/app/console.h"
#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/mobile_ads/rewarded_video_ad.h"
#include "game/ads/admob_manager.h"

namespace ads {
namespace {

// The newest ad of a kind that has not been destroyed, or nullptr.
template <class Ad>
const Ad* newestLive(const std::vector<Ad*>& ads) {
    for (auto it = ads.rbegin(); it != ads.rend(); ++it) {
        if ((*it)->state() != engine::AdLoadState::Destroyed) return *it;
    }
    return nullptr;
}

std::string bannerState() {
    const engine::BannerView* banner = newestLive(engine::AdSimulation::get().banners());
    if (!banner) return "none";
    switch (banner->state()) {
        case engine::AdLoadState::Loading:
            return "loading";
        case engine::AdLoadState::Loaded:
            return banner->visible() ? "shown" : "hidden";
        default:
            return "none";
    }
}

// Interstitials and the rewarded video: a full-screen ad is loading, loaded or on screen.
template <class Ad>
std::string fullScreenState(const Ad* ad) {
    if (!ad) return "none";
    if (ad->showing()) return "showing";
    switch (ad->state()) {
        case engine::AdLoadState::Loading:
            return "loading";
        case engine::AdLoadState::Loaded:
            return "loaded";
        default:
            return "none";
    }
}

}  // namespace

void addAdmobManager(engine::Scene& scene) {
    AdmobManager& manager = scene.createObject("AdmobManager").add<AdmobManager>();
    // Identifiers of our own for a published build; this build always asks for test ads.
    manager.ANDROID_AppId = "ca-app-pub-5006102000000000~1000000001";
    manager.ANDROID_BannerId = "ca-app-pub-5006102000000000/2000000001";
    manager.ANDROID_InterstitialId = "ca-app-pub-5006102000000000/3000000001";
    manager.ANDROID_RewardedId_Fuel = "ca-app-pub-5006102000000000/4000000001";
    manager.ANDROID_RewardedId_Vehicle = "ca-app-pub-5006102000000000/4000000002";
    manager.testAds = true;
    manager.bannerAdsize = BannerAdSizes::IABMediumRectangle_300x250;
    manager.bannerAdPosition = engine::AdPosition::TopLeft;
}

void addAdCommands(engine::Console& console) {
    static const std::string kUsage = "ads banner|interstitial|rewarded|finish|close, or ads fill on|off";
    console.add("ads", kUsage, 1, 2, [](const engine::Console::Arguments& a) -> std::string {
        engine::AdSimulation& sim = engine::AdSimulation::get();
        const std::string& what = a[0];
        if (what == "fill") {
            if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return "error: usage: " + kUsage;
            sim.settings().fill = a[1] == "on" ? engine::AdFill::Always : engine::AdFill::Never;
            return "ok";
        }
        if (a.size() != 1) return "error: usage: " + kUsage;
        if (what == "banner") return bannerState();
        if (what == "interstitial") return fullScreenState(newestLive(sim.interstitials()));
        if (what == "rewarded") return fullScreenState(&engine::RewardedVideoAd::instance());
        // The ad leaves the screen now; its events reach the game at the start of the next frame.
        if (what == "finish") return sim.finishShowing() ? "ok" : "error: no ad is showing";
        if (what == "close") return sim.closeShowing() ? "ok" : "error: no ad is showing";
        return "error: usage: " + kUsage;
    });
}

}  // namespace ads
