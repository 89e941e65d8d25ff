/*
 * Runs an interstitial from load through show to close, then back to Idle so it must be loaded
 * again. The timer, an early close and a click all finish in end(), whose showing_ test lets only
 * the first take effect. Load and timer share the object's address as key, while events wait under
 * eventsKey_.
 */
#include "engine/mobile_ads/interstitial_ad.h"

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/load_simulation.h"

namespace engine {

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {
    AdSimulation::get().enlist(*this);
}

InterstitialAd::~InterstitialAd() {
    AdSimulation& sim = AdSimulation::get();
    sim.cancel(this);
    sim.cancel(&eventsKey_);
    sim.clearShowing(this);
    sim.delist(*this);
}

void InterstitialAd::loadAd(const AdRequest&) {
    // simulateLoad cancels under the same key as the show timer, so loading during a show would
    // stop it from closing.
    if (state_ == AdLoadState::Destroyed || showing_) return;
    simulateLoad(*this, state_, adUnitId_, onAdLoaded, onAdFailedToLoad);
}

void InterstitialAd::show() {
    if (!isLoaded()) return;
    showing_ = true;
    // Finished or closed early, an interstitial just closes; only a click leaves for the advertiser.
    simulateShowing(this, ShowingAd::Interstitial, AdSimulation::get().settings().interstitialSeconds,
                    [this](bool) { end(false); });
    postEvent(&eventsKey_, *this, onAdOpening, AdEventArgs{});
}

void InterstitialAd::end(bool clickedThrough) {
    if (!showing_) return;
    AdSimulation::get().cancel(this);
    showing_ = false;
    state_ = AdLoadState::Idle;
    // Posted before closed, so handlers hear of the departure first.
    if (clickedThrough) postEvent(&eventsKey_, *this, onAdLeavingApplication, AdEventArgs{});
    postEvent(&eventsKey_, *this, onAdClosed, AdEventArgs{});
}

void InterstitialAd::click() {
    if (!showing_) return;
    // end() does not take the ad off the screen, so the click does it first.
    AdSimulation::get().clearShowing(this);
    end(true);
}

void InterstitialAd::destroy() {
    AdSimulation::get().cancel(this);
    AdSimulation::get().clearShowing(this);
    showing_ = false;
    state_ = AdLoadState::Destroyed;
}

}  // namespace engine
