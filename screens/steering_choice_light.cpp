/*
 * Polls the game controller each frame and recolours both steering plates.
 */
#include "screens/steering_choice_light.h"

#include "engine/ui/image.h"
#include "game/canvas_handler.h"

namespace screens {

void SteeringChoiceLight::onFrame() {
    const game::canvas_handler* controller = game::canvas_handler::instance.get();
    // Without a controller this is false, so the TOUCH plate is lit.
    const bool tilt = controller && controller->tiltChosen();
    if (buttonsChoice) buttonsChoice->setColor(tilt ? dim : lit);
    if (tiltChoice) tiltChoice->setColor(tilt ? lit : dim);
}

}  // namespace screens
