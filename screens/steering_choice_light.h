#pragma once
// Lights the HUD's button of the steering the player chose (TOUCH or TILT) and dims the other, so the
// choice reads at a glance; follows the controller's choice every frame, whoever changed it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Image;
}

namespace screens {

class SteeringChoiceLight : public engine::Component {
  public:
    engine::Ref<engine::Image> buttonsChoice;  // the TOUCH button's plate
    engine::Ref<engine::Image> tiltChoice;     // the TILT button's plate
    engine::Color lit{0.22f, 0.52f, 0.96f, 1};
    engine::Color dim{0.32f, 0.38f, 0.52f, 1};

    void onFrame() override;
};

}  // namespace screens
