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

// `ads banner|interstitial|rewarded` (none, loading, loaded, hidden, shown or showing: the SDK's newest
// live banner view, interstitial, and its rewarded video), `ads finish` / `ads close` (the showing ad
// ends watched to the end / early, at once; its events reach the game at the start of the next frame)
// and `ads fill on|off` (every later request fills / fails).
void addAdCommands(engine::Console& console);

}  // namespace ads
