/*
 * Gives the traffic's layer numbers their names and builds the ray mask from the same numbers, so
 * the mask does not depend on the naming having worked.
 */
#include "city/traffic_layers.h"

#include "city/city_dressing.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace city {

bool TrafficLayers::name() {
    // The && chain stops at the first refusal: if "AI" fails, "Obstacle" is not attempted.
    const bool named = engine::Layers::setName(kPlayer, "Player") && engine::Layers::setName(kAI, "AI") &&
                       engine::Layers::setName(kObstacle, "Obstacle");
    if (!named) {
        engine::Log::error(
            "city: the layer names Player, AI and Obstacle must belong to layers 8, 9 and 10; rename the "
            "layer that holds one of them");
    }
    return named;
}

std::uint32_t TrafficLayers::defaultRaycastMask() {
    // The camera's own blockers (tree crowns over the pavement) would hide the ground from a ray too.
    return engine::PhysicsWorld::kAllLayers & ~(1u << kPlayer) & ~(1u << kAI) &
           ~(1u << DressingLayers::kCameraBlock);
}

bool TrafficLayers::applyTo(engine::Scene& scene) {
    const bool named = name();
    // Runs even when naming failed; the result only reports the names.
    engine::PhysicsWorld::of(scene).setDefaultRaycastLayers(defaultRaycastMask());
    return named;
}

}  // namespace city
