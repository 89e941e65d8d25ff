#pragma once
// The small behaviours of the demo scene, which shows the frame loop at work until the game scene
// exists: something turning every frame, a once-a-second tick, a blinking routine and a pause button.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class TextLabel;
class SceneObject;
}  // namespace engine

namespace scene {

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

}  // namespace scene
