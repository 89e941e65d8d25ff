#pragma once
// What the program's command line hands to a scene builder: a plain value, copied into the scene's
// loader so that every (re)build of the scene sees the same settings. Scene builders take it as
// `const SceneSettings&` and pass the parts on to what they add.
#include "promo/promo_setup.h"

namespace scene {

struct SceneSettings {
    promo::PromoSettings promo;  // the promo banners' feed and bundle id
    int trafficVehicles = 150;   // traffic filled round the bike at the play start, 0..kMaxTrafficVehicles
    static constexpr int kMaxTrafficVehicles = 100000;
};

}  // namespace scene
