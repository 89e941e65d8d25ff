#pragma once
// The garage stage seen while it is open: on the garage object, it hands the picture to the stage's own
// camera (a main camera below this object, so live only while it shows) when the garage shows and back to the
// main camera when it hides. The main camera keeps following the bike meanwhile, so closing the garage puts
// the view straight back on the ride.
//
// Opened from the main menu, the garage lies over it, and the menu's middle (its PLAY and GARAGE
// buttons, its dimming) would stand over the bike on show and take the taps meant for it; so the
// menu's parts are set aside while the garage shows and put back as they were when it closes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

namespace ride {

class GarageView : public engine::Component {
  public:
    engine::Ref<engine::Camera> mainCamera;  // the ride's camera, set aside while the garage shows
    engine::Ref<engine::SceneObject> menu;   // the main menu, whose parts and dimming are set aside

    void onActivate() override;
    void onDeactivate() override;

  private:
    std::vector<engine::Ref<engine::SceneObject>> setAside_;  // the menu's parts this view hid
    bool dimmingSetAside_ = false;
};

}  // namespace ride
