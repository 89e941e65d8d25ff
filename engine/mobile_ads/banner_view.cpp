#include "engine/mobile_ads/banner_view.h"

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/load_simulation.h"

namespace engine {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::BannerView(std::string adUnitId, AdSize size, int x, int y)
    : adUnitId_(std::move(adUnitId)), size_(size), pixelPosition_(glm::ivec2(x, y)) {}

BannerView::~BannerView() {
    AdSimulation::get().cancel(this);
}

void BannerView::loadAd(const AdRequest&) {
    if (state_ == AdLoadState::Destroyed) return;
    simulateLoad(*this, state_, adUnitId_, onAdLoaded, onAdFailedToLoad);
}

void BannerView::show() {
    if (state_ != AdLoadState::Destroyed) visible_ = true;
}

void BannerView::hide() {
    visible_ = false;
}

void BannerView::destroy() {
    AdSimulation::get().cancel(this);
    state_ = AdLoadState::Destroyed;
    visible_ = false;
}

void BannerView::click() {
    if (state_ != AdLoadState::Loaded || !visible_) return;
    onAdOpening.raise(*this, {});
    onAdLeavingApplication.raise(*this, {});
    onAdClosed.raise(*this, {});
}

}  // namespace engine
