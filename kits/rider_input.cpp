/*
 * Turns the state of the bound controls into the controller's input fields once a frame; the
 * controller reads them in its own physics step, so a value written here stands until a later
 * frame overwrites it. Steering is stepped from the value already in the controller, so no ramp
 * state is kept here.
 */
#include "kits/rider_input.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/interpolation.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"

namespace kits {

MotorbikeController* RiderInput::target() const {
    if (MotorbikeController* b = bike.get()) return b;
    return object().get<MotorbikeController>();
}

void RiderInput::onFrame() {
    MotorbikeController* b = target();
    // With no bike or no input instance nothing is written, and the controller keeps its last
    // inputs.
    if (!b || !engine::Input::current()) return;
    using engine::Control;
    using engine::KeyBindings;
    b->throttle = KeyBindings::held(Control::Throttle) ? 1.0f : 0.0f;
    b->brake = KeyBindings::held(Control::Brake) ? 1.0f : 0.0f;
    b->handbrake = KeyBindings::held(Control::Handbrake);
    b->boost = KeyBindings::held(Control::Boost);
    // Keys give full steering at once; easing it in keeps the bike from snapping over.
    const float wanted = KeyBindings::axis(Control::SteerLeft, Control::SteerRight);
    // A zero, negative or non-finite rate falls back to 4: at 0.02 s a frame the step is 0.08, so
    // centre to full steering takes 13 frames.
    const float rate =
        std::isfinite(steeringRatePerSecond) && steeringRatePerSecond > 0 ? steeringRatePerSecond : 4;
    const float step = rate * time().frameDelta();
    b->steering = engine::moveTowards(b->steering, wanted, step);
    if (KeyBindings::pressed(Control::ResetBike)) b->resetUpright();
    if (KeyBindings::pressed(Control::NextCamera)) {
        if (ChaseCamera* c = camera.get()) c->nextView();
    }
}

}  // namespace kits
