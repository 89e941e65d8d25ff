/*
 * Creates the ad manager's object in the given scene and sets its public fields straight after
 * adding the component, before returning to the caller.
 */
#include "ads/ads_setup.h"

#include "ads/admob_manager.h"
#include "engine/app/console.h"
#include "engine/core/scene.h"

namespace ads {

void addAdmobManager(engine::Scene& scene) {
    AdmobManager& manager = scene.createObject("AdmobManager").add<AdmobManager>();
    manager.testAds = true;
    manager.bannerAdsize = BannerAdSizes::IABMediumRectangle_300x250;
    manager.bannerAdPosition = engine::AdPosition::TopLeft;
}

void addAdCommands(engine::Console&) {}

}  // namespace ads
