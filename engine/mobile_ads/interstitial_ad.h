#pragma once
// A full-screen ad shown between screens. Loaded once, shown once: after it closes it must be loaded
// again. While shown the test-ad overlay covers the screen with it and its close button.
#include <string>

#include "engine/mobile_ads/ad_types.h"
#include "engine/mobile_ads/banner_view.h"

namespace engine {

class InterstitialAd : public AdLifecycleEvents<InterstitialAd> {
  public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void loadAd(const AdRequest& request);
    bool isLoaded() const { return state_ == AdLoadState::Loaded && !showing_; }
    // Shows a loaded ad (opening); it closes after the simulation's interstitialSeconds or when ended.
    // Does nothing when not loaded.
    void show();
    void destroy();
    // The player taps the ad on screen: it leaves for the advertiser and closes.
    void click();

    const std::string& adUnitId() const { return adUnitId_; }
    AdLoadState state() const { return state_; }
    bool showing() const { return showing_; }

  private:
    void end(bool clickedThrough);

    std::string adUnitId_;
    AdLoadState state_ = AdLoadState::Idle;
    bool showing_ = false;
    char eventsKey_ = 0;  // its address owns the events posted for this interstitial
};

}  // namespace engine
