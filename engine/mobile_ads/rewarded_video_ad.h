#pragma once
// The SDK's one shared rewarded-video object. A load names the ad unit; a later load while one is under
// way replaces it. Shown, it raises opening and started, counts down, then rewarded and closed; closed
// early it raises only closed. While shown the test-ad overlay covers the screen with its countdown.
#include <string>

#include "engine/mobile_ads/ad_types.h"
#include "engine/mobile_ads/banner_view.h"

namespace engine {

class RewardedVideoAd {
  public:
    static RewardedVideoAd& instance();

    void loadAd(const AdRequest& request, const std::string& adUnitId);
    bool isLoaded() const { return state_ == AdLoadState::Loaded && !showing_; }
    void show();  // does nothing when not loaded
    // The player taps the video's ad: they leave for the advertiser while the video goes on.
    void click();

    const std::string& adUnitId() const { return adUnitId_; }  // of the latest load
    AdLoadState state() const { return state_; }
    bool showing() const { return showing_; }
    // Back to a fresh object with no handlers (tests, a new run).
    void reset();

    AdEvent<RewardedVideoAd, AdEventArgs> onAdLoaded;
    AdEvent<RewardedVideoAd, AdFailedToLoadArgs> onAdFailedToLoad;
    AdEvent<RewardedVideoAd, AdEventArgs> onAdOpening;
    AdEvent<RewardedVideoAd, AdEventArgs> onAdStarted;
    AdEvent<RewardedVideoAd, Reward> onAdRewarded;
    AdEvent<RewardedVideoAd, AdEventArgs> onAdClosed;
    AdEvent<RewardedVideoAd, AdEventArgs> onAdLeavingApplication;

  private:
    RewardedVideoAd() = default;
    void end(bool watchedToTheEnd);

    std::string adUnitId_;
    AdLoadState state_ = AdLoadState::Idle;
    bool showing_ = false;
    char eventsKey_ = 0;  // its address owns the events posted for the video
};

}  // namespace engine
