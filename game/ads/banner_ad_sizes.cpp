/*
 * Translates the game's banner choice into the engine's size object with one stateless switch.
 */
#include "game/ads/banner_ad_sizes.h"

namespace ads {

engine::AdSize ToAdSize(BannerAdSizes size) {
    switch (size) {
        case BannerAdSizes::IABMediumRectangle_300x250:
            return engine::AdSize::mediumRectangle();
        case BannerAdSizes::IABBanner_468x60:
            return engine::AdSize::iabBanner();
        case BannerAdSizes::Leaderboard_728x90:
            return engine::AdSize::leaderboard();
        case BannerAdSizes::SmartBanner:
            return engine::AdSize::smartBanner();
        // With no default label, a compiler can warn when a new enumerator is missing here; these
        // two leave through the final return.
        case BannerAdSizes::StandardBanner_320x50:
        case BannerAdSizes::LargeBanner_320x100:
            break;
    }
    return engine::AdSize::banner();
}

}  // namespace ads
