/*
 * Forwards each button of the panel to the live ad manager, looking the handle up on every press
 * so that a missing manager makes the press do nothing; only the scene reload bypasses the
 * manager.
 */
#include "game/ads/admob_test_call.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/ads/admob_manager.h"

namespace ads {

void AdmobTestCall::LoadInterstitial() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->RequestInterstitial(false);
}

void AdmobTestCall::ShowInterstitial() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->ShowInterstitial();
}

void AdmobTestCall::LoadBanner() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->RequestBanner();
}

void AdmobTestCall::ShowBanner() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->ShowBannerAd();
}

void AdmobTestCall::HideBanner() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->HideBannerAd();
}

void AdmobTestCall::DestroyBanner() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->DestroyBannerAd();
}

void AdmobTestCall::SceneLoad() {
    if (sceneToLoad.empty()) {
        engine::Log::error("AdmobTestCall: sceneToLoad is empty; set the scene SceneLoad should load");
        return;
    }
    // The name is only checked for being non-empty and is not passed on: "A" and "B" lead to the
    // same load request.
    scene().requestLoad();
}

void AdmobTestCall::ShowRewardedVideo() {
    if (AdmobManager* m = AdmobManager::instance.get()) m->ShowRewardBasedVideo();
}

}  // namespace ads
