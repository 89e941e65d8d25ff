#pragma once
// The traffic's effect templates and the burnt paint. The spark is a short burst that waits silent in
// the manager's pool until a hard contact plays it; smoke and fire loop on a damaged vehicle (the
// handler sets their rates and colour); the explosion is one burst.
#include <memory>

#include "engine/core/object_template.h"

namespace engine {
class Material;
}

namespace city {

struct TrafficEffects {
    engine::ObjectTemplate spark;      // "HitParticle"
    engine::ObjectTemplate smoke;      // "SmokeParticles"
    engine::ObjectTemplate fire;       // "FireParticles"
    engine::ObjectTemplate explosion;  // "Explosion"
    std::shared_ptr<engine::Material> burnt;
};

TrafficEffects makeTrafficEffects();

}  // namespace city
