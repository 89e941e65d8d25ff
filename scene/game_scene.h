#pragma once
// The game's one scene, as the editor would author it: the ride (the dressed city with its river,
// traffic, bikes, garage stage and camera), the ad manager, the promo manager, the screens, the
// missions with their markers, routes and helicopter path, the game's sounds, and the controller with
// every public field set and every button bound to its operation. Play starts at the main menu.
#include <cstdint>

#include "scene/scene_settings.h"

namespace engine {
class Scene;
}

namespace scene {

struct GameSceneOptions {
    std::uint64_t seed = 1;  // the city's layout and look
    SceneSettings settings;  // from the command line: the promo feed and bundle id
};

void buildGameScene(engine::Scene& scene, const GameSceneOptions& options);
// The scene loader of the program: the game with the command line's settings.
void loadGameScene(engine::Scene& scene, const SceneSettings& settings);

}  // namespace scene
