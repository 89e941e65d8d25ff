#pragma once
// The small behaviours of the demo scene, a showroom of the engine until the game scene exists:
// something turning every frame, a once-a-second tick, a blinking routine, a pause button and water
// whose texture drifts.
#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <memory>

#include "engine/core/types.h"

namespace engine {
class Image;
class Material;
class TextLabel;
class SceneObject;
}  // namespace engine

namespace showroom {

// Turns its object about the world up axis.
class DemoSpinner : public engine::Component {
  public:
    float degreesPerSecond = 90;  // game time
    void onFrame() override;
};

// Ticks once a second of game time: counts, drains the bar by a tenth (refilling when empty) and writes
// the status line.
class DemoTicker : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> status;
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Image> gauge;  // follows the bar, drawn as a radial fill
    engine::Ref<engine::SceneObject> spinner;
    void onSceneStart() override;
    int ticks() const { return ticks_; }

  private:
    void Tick();
    int ticks_ = 0;
};

// Shows and hides its target every half second of game time, in a routine.
class DemoBlinker : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> target;
    double period = 0.5;  // seconds of game time per half blink
    void onSceneStart() override;

  private:
    engine::Routine Blink();
};

// The pause button and the back key: game speed 0 and back to 1. Frames go on at speed 0, so the
// button and the key keep working while time stands still.
class DemoPause : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> label;
    void onFrame() override;
    void Toggle();
};

// Drifts a material's texture in two slow waves, so the water plane moves.
class DemoWaterFlow : public engine::Component {
  public:
    std::shared_ptr<engine::Material> material;
    engine::Vec2 amplitude{0.08f, 0.06f};  // texture widths
    engine::Vec2 rate{0.4f, 0.3f};         // radians per second of game time
    void onFrame() override;
};

}  // namespace showroom
