/*
 * Keeps a banner's load state and visibility, and queues its tap events with the shared
 * simulation. Work falls under two keys: the load under the banner's own address and posted events
 * under eventsKey_'s, so replacing a load leaves queued events alone.
 */
#include "engine/mobile_ads/banner_view.h"

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/load_simulation.h"

namespace engine {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
    AdSimulation::get().enlist(*this);
}

BannerView::BannerView(std::string adUnitId, AdSize size, int x, int y)
    : adUnitId_(std::move(adUnitId)), size_(size), pixelPosition_(glm::ivec2(x, y)) {
    AdSimulation::get().enlist(*this);
}

BannerView::~BannerView() {
    AdSimulation& sim = AdSimulation::get();
    // Queued callbacks hold references into this object, so both keys must be cancelled before it
    // goes.
    sim.cancel(this);
    sim.cancel(&eventsKey_);
    sim.delist(*this);
}

void BannerView::loadAd(const AdRequest&) {
    if (state_ == AdLoadState::Destroyed) return;
    simulateLoad(*this, state_, adUnitId_, onAdLoaded, onAdFailedToLoad);
}

void BannerView::show() {
    if (state_ != AdLoadState::Destroyed) visible_ = true;
    AdSimulation::get().changed();
}

void BannerView::hide() {
    visible_ = false;
    AdSimulation::get().changed();
}

void BannerView::destroy() {
    // Stops a pending load from setting the state back to Loaded; events already posted stay
    // queued.
    AdSimulation::get().cancel(this);
    state_ = AdLoadState::Destroyed;
    visible_ = false;
    AdSimulation::get().changed();
}

void BannerView::click() {
    // A failed, loading or hidden banner takes no taps.
    if (state_ != AdLoadState::Loaded || !visible_) return;
    postEvent(&eventsKey_, *this, onAdOpening, AdEventArgs{});
    postEvent(&eventsKey_, *this, onAdLeavingApplication, AdEventArgs{});
    postEvent(&eventsKey_, *this, onAdClosed, AdEventArgs{});
}

}  // namespace engine
