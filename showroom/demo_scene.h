#pragma once
// Builds the demo scene into a scene (its loader until the game scene exists).
#include "promo/promo_setup.h"

namespace engine {
class Scene;
}

namespace showroom {

void buildDemoScene(engine::Scene& scene, const promo::PromoSettings& settings);

}  // namespace showroom
