#pragma once
// Builds the demo scene into a scene (its loader until the game scene exists).
#include "scene/scene_settings.h"

namespace engine {
class Scene;
}

namespace scene {

void buildDemoScene(engine::Scene& scene, const SceneSettings& settings);

}  // namespace scene
