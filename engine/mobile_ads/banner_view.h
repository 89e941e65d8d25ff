#pragma once
// A banner ad on screen at a standard position or at a pixel position. It shows itself once loaded
// unless hidden; destroy() (or the destructor) takes it away for good. While loaded and visible the
// test-ad overlay draws it (ad_overlay.h).
#include <optional>
#include <string>

#include "engine/core/types.h"
#include "engine/mobile_ads/ad_types.h"

namespace engine {

enum class AdLoadState { Idle, Loading, Loaded, Failed, Destroyed };

class BannerView : public AdLifecycleEvents<BannerView> {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    BannerView(std::string adUnitId, AdSize size, int x, int y);  // pixels from the top left
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void loadAd(const AdRequest& request);  // a new load replaces one still under way
    void show();
    void hide();
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    std::optional<AdPosition> position() const { return position_; }
    std::optional<glm::ivec2> pixelPosition() const { return pixelPosition_; }
    AdLoadState state() const { return state_; }
    bool visible() const { return visible_; }
    // The player taps the banner: opening, leaving the application, then closed when they come back.
    void click();

  private:
    std::string adUnitId_;
    AdSize size_;
    std::optional<AdPosition> position_;
    std::optional<glm::ivec2> pixelPosition_;
    AdLoadState state_ = AdLoadState::Idle;
    bool visible_ = true;
    char eventsKey_ = 0;  // its address owns the events posted for this banner
};

}  // namespace engine
