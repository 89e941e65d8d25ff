#pragma once
// The ride's console commands: `bike` (the bike's position or "none"), `where NAME`, `teleport X Y Z`,
// `enter NAME` / `leave NAME` (the bike's collider into or out of a trigger volume, with the reports a
// real contact raises) and `traffic` (TotalAIVehicles). They find the bike and the traffic in the
// scene each time (by the "Player" tag and TrafficLaneManager::Instance), so they keep working when
// the bike is replaced or the scene reloaded.
namespace engine {
class Console;
class Scene;
}  // namespace engine

namespace ride {

void addRideCommands(engine::Console& console, engine::Scene& scene);

}  // namespace ride
