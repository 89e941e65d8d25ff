#pragma once
// A test panel for the ads: each button operation calls one operation of AdmobManager::instance (and
// does nothing while there is no manager).
#include <string>

#include "engine/core/component.h"

namespace ads {

class AdmobTestCall : public engine::Component {
  public:
    std::string sceneToLoad;  // the scene SceneLoad loads

    void LoadInterstitial();  // RequestInterstitial(false)
    void ShowInterstitial();  // ShowInterstitial()
    void LoadBanner();        // the parameterless RequestBanner()
    void ShowBanner();        // ShowBannerAd()
    void HideBanner();        // HideBannerAd()
    void DestroyBanner();     // DestroyBannerAd()
    // Loads sceneToLoad at the end of the frame. The game has one scene, so any name reloads it; an
    // empty name is an error line and nothing else.
    void SceneLoad();
    void ShowRewardedVideo();  // ShowRewardBasedVideo()
};

}  // namespace ads
