#pragma once
// The SDK's entry point: initialise with the application id before the first request. On the desktop
// this also adds the simulation's pump to the scene, which advances it by each frame's unscaled time,
// and the overlay that draws the test ads (ad_overlay.h).
#include <string>

namespace engine {

class Scene;

class MobileAds {
  public:
    static void initialize(Scene& scene, const std::string& appId);
    static bool initialized();
    static const std::string& appId();  // of the latest initialise; "" before
};

}  // namespace engine
