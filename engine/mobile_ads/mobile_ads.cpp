#include "engine/mobile_ads/mobile_ads.h"

#include <memory>

#include "engine/core/frame_system.h"
#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_overlay.h"
#include "engine/mobile_ads/ad_simulation.h"

namespace engine {
namespace {

// Advances the simulation once a frame, at the frame start; events reach handlers on the main thread.
class AdSimulationPump : public FrameSystem {
  public:
    explicit AdSimulationPump(Scene& scene) : scene_(scene) {}
    void pollInput() override { AdSimulation::get().advance(scene_.clock().realDelta()); }

    Ref<AdOverlay> overlay;  // the scene's test-ad overlay; kept across loads

  private:
    Scene& scene_;
};

std::string& storedAppId() {
    static std::string id;
    return id;
}
bool& initializedFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

void MobileAds::initialize(Scene& scene, const std::string& appId) {
    storedAppId() = appId;
    initializedFlag() = true;
    auto* pump = scene.system<AdSimulationPump>();
    if (!pump) pump = &scene.addSystem(std::make_unique<AdSimulationPump>(scene));
    if (!pump->overlay) pump->overlay = AdOverlay::create(scene);
}

bool MobileAds::initialized() {
    return initializedFlag();
}

const std::string& MobileAds::appId() {
    return storedAppId();
}

}  // namespace engine
