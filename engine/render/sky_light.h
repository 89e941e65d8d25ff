#pragma once
// The light of the scene: a sun shining along its object's forward with shadows near the camera, a
// sky-to-ground ambient and a distance fog into the sky colour. Flat, high-contrast lighting, so shapes
// read on a phone-sized screen even on the lowest tier, which draws no shadows. The first live SkyLight
// lights the scene; without one the defaults below do.
#include "engine/core/component.h"
#include "engine/core/types.h"

namespace engine {

class Scene;

struct Lighting {
    Vec3 sunDirection = glm::normalize(Vec3(0.4f, -0.8f, 0.45f));  // unit, the way the light travels
    Color sunColor{1.0f, 0.95f, 0.85f, 1};                         // 0..1 per channel, times intensity
    float sunIntensity = 1.0f;                                     // 0..4
    Color skyAmbient{0.50f, 0.56f, 0.66f, 1};                      // light on faces turned up
    Color groundAmbient{0.26f, 0.24f, 0.22f, 1};                   // light on faces turned down
    Color skyColor{0.53f, 0.74f, 0.93f, 1};                        // background and fog colour
    float fogStart = 80;                                           // metres from the camera
    float fogEnd = 600;                                            // metres; beyond it only fog shows
    bool shadows = true;  // the sun casts shadows (above the lowest graphics tier)
};

class SkyLight : public Component {
  public:
    Lighting lighting;  // sunDirection is taken from the object's forward

    // The settings with the sun along this object's forward.
    Lighting current() const;
    // The first live SkyLight's settings (first made), or the defaults when there is none.
    static Lighting of(const Scene& scene);

    // Join and leave the scene's list of lights, which of() reads.
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace engine
