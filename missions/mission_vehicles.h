#pragma once
// The missions' target vehicles, built into a mission copy as its child 0: a car on four wheel colliders
// driven by the waypoint car AI along a route (or after the bike), and a helicopter flown along a path.
// Both carry a minimap icon so the player can find them; so does the parked car that a mission sends the
// player to.
#include <string>

#include "engine/core/types.h"

namespace engine {
class SceneObject;
}

namespace missions {

struct MissionCarLook {
    engine::Color paint;
    float cornerSpeedKmh;  // km/h the AI takes a right-angle corner at: below the bike's own
};

// A mission car under `parent` at a world pose on the road: its root carries the body, the car
// controller, the progress tracker (no route: the controller gives it one) and the AI; four wheel
// frames and the body's collider and pictures below. Layer "AI".
engine::SceneObject& buildMissionCar(engine::SceneObject& parent, const std::string& name,
                                     const engine::Vec3& position, const engine::Vec3& heading,
                                     const MissionCarLook& look);

// A car standing still at a world pose (no body, no driver): an obstacle on the road with its pictures
// and its minimap icon, for a mission whose goal is a car the player rides to.
engine::SceneObject& buildParkedCar(engine::SceneObject& parent, const std::string& name,
                                    const engine::Vec3& position, const engine::Vec3& heading,
                                    engine::Color paint);

// A helicopter under `parent` at a world position, with a path mover that waits for its start (the
// controller gives it the path). Flies at `speedMps` metres a second.
engine::SceneObject& buildMissionHelicopter(engine::SceneObject& parent, const engine::Vec3& position,
                                            float speedMps);

}  // namespace missions
