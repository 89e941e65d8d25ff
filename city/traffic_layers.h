#pragma once
// The physics layers the city traffic lives on. "Road" is the engine's own; the others are named here
// once per process. Vehicles sit on "AI" and the bike on "Player", and both stay out of the default
// ray-cast layers, so a ray that names no layer (the rejoin path's ground rays) finds the road under a
// vehicle instead of the vehicle's own roof.
#include <cstdint>

namespace engine {
class Scene;
}

namespace city {

struct TrafficLayers {
    static constexpr int kPlayer = 8;     // the bike
    static constexpr int kAI = 9;         // traffic vehicles
    static constexpr int kObstacle = 10;  // buildings and props a driving vehicle steers round

    // Names the three layers (again is harmless); false when one of the names is taken by another
    // layer, which a scene set-up must fix.
    static bool name();
    // Every layer but the bike's and the vehicles'.
    static std::uint32_t defaultRaycastMask();
    // Names the layers and sets the physics world's default ray-cast layers of the scene.
    static bool applyTo(engine::Scene& scene);
};

}  // namespace city
