#pragma once
// Wiring of the ads into the program: the ad manager object of the game's scene and the console's `ads`
// commands. app/ and scene/ call these.
namespace engine {
class Console;
class Scene;
}  // namespace engine

namespace ads {

// The object "AdmobManager" with the game's settings: the published test identifiers (this build never
// asks the network for real ads), the medium-rectangle banner. Once per scene build; from the second
// build on the new manager removes itself and the first one stays.
void addAdmobManager(engine::Scene& scene);

// `ads banner|interstitial|rewarded` (none, loading, loaded, hidden, shown or showing), `ads finish`,
// `ads close` and `ads fill on|off`.
void addAdCommands(engine::Console& console);

}  // namespace ads
