/*
 * Supplies the Lighting a frame is drawn with.
 */
#include "engine/render/sky_light.h"

#include "engine/core/scene.h"

namespace engine {

Lighting SkyLight::current() const {
    Lighting l = lighting;
    const Vec3 forward = transform().forward();
    // A forward of almost no length cannot be normalized, so the sunDirection stored in lighting
    // stays.
    if (glm::dot(forward, forward) > 1e-8f) l.sunDirection = glm::normalize(forward);
    return l;
}

Lighting SkyLight::of(const Scene& scene) {
    for (const SkyLight* light : scene.findAll<SkyLight>()) {
        if (light->isLive()) return light->current();
    }
    return Lighting{};
}

}  // namespace engine
