/*
 * Looks up the scene's navigation system and, when there is none yet, hands the scene a new one.
 */
#include "engine/nav/scene_navigation.h"

#include <memory>

#include "engine/core/scene.h"

namespace engine {

SceneNavigation& SceneNavigation::of(Scene& scene) {
    if (auto* existing = scene.system<SceneNavigation>()) return *existing;
    return scene.addSystem(std::unique_ptr<SceneNavigation>(new SceneNavigation()));
}

}  // namespace engine
