#pragma once
// Draws the simulated network's test ads through the UI, so they appear in a window and in headless
// screenshots alike: every loaded, visible banner view at its position and size (one reference pixel per
// density-independent pixel), a shown interstitial over the whole screen with its close button and the
// seconds until it closes by itself, and a shown rewarded video over the whole screen with its
// countdown and a close button that ends it early, without the reward. The overlay is one canvas above
// the game's ("TestAds", kept across scene loads) that MobileAds::initialize adds to the scene; it
// follows the simulation once a frame, also at game speed 0, and at once whenever the simulation reports
// a change of what is on screen, so an ad shown between two frames is in a screenshot taken then.
//
// Names the console finds: "TestAd_Banner" (the first banner; later ones "TestAd_Banner_2", ...),
// "TestAd_Interstitial" with "TestAd_InterstitialText" and the button "TestAd_InterstitialClose",
// "TestAd_Rewarded" with "TestAd_RewardedCountdown" and the button "TestAd_RewardedClose".
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"
#include "engine/mobile_ads/ad_types.h"

namespace engine {

class BannerView;
class SceneObject;
class TextLabel;
class UiRect;

class AdOverlay : public Component {
  public:
    static constexpr int kSortOrder = 1000;  // above every canvas of the game
    static constexpr const char* kObjectName = "TestAds";

    // Builds the overlay object in the scene (hidden parts, nothing shown yet).
    static AdOverlay& create(Scene& scene);

    void onCreate() override;
    void onFrame() override;
    void onDestroyed() override;

    // Brings what is shown in line with the simulation now (onFrame calls it).
    void refresh();

  private:
    struct BannerSlot {
        Ref<SceneObject> object;
        Ref<UiRect> rect;
        Ref<TextLabel> label;
        BannerView* banner = nullptr;     // drawn this frame; checked against the live list before use
        std::optional<AdSize> captioned;  // the size the label's text was written for
    };
    BannerSlot& bannerSlot(std::size_t index);
    void placeBanner(BannerSlot& slot, const BannerView& banner);
    void clickBanner(std::size_t index);
    void clickInterstitial();

    Ref<SceneObject> bannerLayer_;
    std::vector<BannerSlot> banners_;
    Ref<SceneObject> interstitial_;
    Ref<TextLabel> interstitialText_;
    Ref<SceneObject> rewarded_;
    Ref<TextLabel> rewardedCountdown_;
};

}  // namespace engine
