#include "engine/mobile_ads/rewarded_video_ad.h"

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/load_simulation.h"

namespace engine {

RewardedVideoAd& RewardedVideoAd::instance() {
    static RewardedVideoAd video;
    return video;
}

void RewardedVideoAd::loadAd(const AdRequest&, const std::string& adUnitId) {
    if (showing_) return;
    adUnitId_ = adUnitId;
    simulateLoad(*this, state_, adUnitId_, onAdLoaded, onAdFailedToLoad);
}

void RewardedVideoAd::show() {
    if (!isLoaded()) return;
    showing_ = true;
    simulateShowing(this, AdSimulation::get().settings().rewardedSeconds,
                    [this](bool watchedToTheEnd) { end(watchedToTheEnd); });
    onAdOpening.raise(*this, {});
    onAdStarted.raise(*this, {});
}

void RewardedVideoAd::click() {
    if (showing_) onAdLeavingApplication.raise(*this, {});
}

void RewardedVideoAd::end(bool watchedToTheEnd) {
    if (!showing_) return;
    AdSimulation::get().cancel(this);
    showing_ = false;
    state_ = AdLoadState::Idle;
    if (watchedToTheEnd) onAdRewarded.raise(*this, Reward{"reward", 1});
    onAdClosed.raise(*this, {});
}

void RewardedVideoAd::reset() {
    AdSimulation::get().cancel(this);
    AdSimulation::get().clearShowing(this);
    *this = RewardedVideoAd();
}

}  // namespace engine
