#pragma once
// The garage stage seen while it is open: on the garage object, it hands the picture to the stage's own
// camera (a main camera below this object, so live only while it shows) when the garage shows and back to the
// main camera when it hides. The main camera keeps following the bike meanwhile, so closing the garage puts
// the view straight back on the ride.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Camera;
}

namespace scene {

class GarageView : public engine::Component {
  public:
    engine::Ref<engine::Camera> mainCamera;  // the ride's camera, set aside while the garage shows

    void onActivate() override;
    void onDeactivate() override;
};

}  // namespace scene
