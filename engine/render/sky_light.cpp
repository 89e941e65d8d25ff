/*
 * Keeps each SkyLight in its scene's registry between creation and destruction, and answers of()
 * with the first live one's settings.
 */
#include "engine/render/sky_light.h"

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"

namespace engine {

Lighting SkyLight::current() const {
    Lighting l = lighting;
    const Vec3 forward = transform().forward();
    // A forward shorter than about 0.0001 (1e-8 squared) has no usable direction; the one stored
    // in lighting then stands.
    if (glm::dot(forward, forward) > 1e-8f) l.sunDirection = glm::normalize(forward);
    return l;
}

Lighting SkyLight::of(const Scene& scene) {
    if (const auto* lights = ComponentRegistry<SkyLight>::find(scene)) {
        for (const SkyLight* light : lights->items()) {
            if (light->isLive()) return light->current();
        }
    }
    return Lighting{};
}

void SkyLight::onCreate() {
    ComponentRegistry<SkyLight>::of(scene()).join(*this);
}

void SkyLight::onDestroyed() {
    ComponentRegistry<SkyLight>::of(scene()).leave(*this);
}

}  // namespace engine
