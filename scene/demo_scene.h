#pragma once
// Builds the demo scene into a scene (its loader until the game scene exists).
namespace engine {
class Scene;
}

namespace scene {

void buildDemoScene(engine::Scene& scene);

}  // namespace scene
