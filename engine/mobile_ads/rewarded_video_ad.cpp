/*
 * Drives the shared rewarded video through load, show and close, with the reward depending on how
 * the show ends. The simulation calls end() with true after the full time and false on an early
 * close; either way the state returns to Idle and another load is needed.
 */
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
    simulateShowing(this, ShowingAd::Rewarded, AdSimulation::get().settings().rewardedSeconds,
                    [this](bool watchedToTheEnd) { end(watchedToTheEnd); });
    postEvent(&eventsKey_, *this, onAdOpening, AdEventArgs{});
    postEvent(&eventsKey_, *this, onAdStarted, AdEventArgs{});
}

void RewardedVideoAd::click() {
    // The timer is left running, so the reward can still be earned after a tap.
    if (showing_) postEvent(&eventsKey_, *this, onAdLeavingApplication, AdEventArgs{});
}

void RewardedVideoAd::end(bool watchedToTheEnd) {
    if (!showing_) return;
    AdSimulation::get().cancel(this);
    showing_ = false;
    state_ = AdLoadState::Idle;
    // Posted ahead of closed, so a handler for closed can already count on the reward.
    if (watchedToTheEnd) postEvent(&eventsKey_, *this, onAdRewarded, Reward{"reward", 1});
    postEvent(&eventsKey_, *this, onAdClosed, AdEventArgs{});
}

void RewardedVideoAd::reset() {
    // The object keeps its address through the assignment below, so old callbacks would still
    // reach it unless cancelled first.
    AdSimulation::get().cancel(this);
    AdSimulation::get().cancel(&eventsKey_);
    AdSimulation::get().clearShowing(this);
    *this = RewardedVideoAd();
}

}  // namespace engine
