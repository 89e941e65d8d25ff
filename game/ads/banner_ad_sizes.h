#pragma once
// The banner sizes the parameterless banner request understands, and the SDK size each one selects.
#include "engine/mobile_ads/ad_types.h"

namespace ads {

enum class BannerAdSizes {
    StandardBanner_320x50 = 0,
    LargeBanner_320x100 = 1,  // the SDK has no such size: the standard banner is used
    IABMediumRectangle_300x250 = 2,
    IABBanner_468x60 = 3,
    Leaderboard_728x90 = 4,
    SmartBanner = 5,
};

// The SDK size for a value; LargeBanner_320x100 and values outside the list give the standard banner.
engine::AdSize ToAdSize(BannerAdSizes size);

}  // namespace ads
