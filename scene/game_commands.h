#pragma once
// The game's console commands on the controller: `mission` (the number and phase of the mission in
// hand, or none), `enter-target NAME` (the mission's target vehicle drives into a trigger volume),
// `hit-target` (the bike touches the mission car), `volume` (the master volume) and `music` (the
// music clip and its volume while it plays).
namespace engine {
class Console;
}

namespace scene {

void addGameCommands(engine::Console& console);

}  // namespace scene
