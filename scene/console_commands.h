#pragma once
// The one place that adds every layer's console commands. The engine's own (frames, click, key, …) come
// with the runtime; each layer above keeps its commands in one file and adds them here: the promo
// banners (promo/promo_setup.cpp), the ride (ride/ride_commands.cpp), the game controller
// (scene/game_commands.cpp) and the ads (game/ads/ads_setup.cpp).
namespace engine {
class Console;
class Scene;
}  // namespace engine

namespace scene {

// Adds the commands of every layer above the engine to `console`; `scene` is the runtime's scene, which
// the ride's commands read. Call once per console.
void addConsoleCommands(engine::Console& console, engine::Scene& scene);

}  // namespace scene
