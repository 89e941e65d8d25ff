/*
 * Each frame compares the state of the held controls with what was last sent and passes only the
 * differences to the controller. The camera and reset presses need no such memory and go straight
 * through.
 */
#include "scene/game_keys.h"

#include "engine/core/scene_object.h"
#include "engine/input/key_bindings.h"
#include "game/canvas_handler.h"

namespace scene {

using engine::Control;
using engine::KeyBindings;

void GameKeys::onFrame() {
    game::canvas_handler* c = controller.get();
    if (!c) return;
    // A missing HUD counts as not playing, while a missing dialog or garage panel counts as not
    // covering it.
    const bool playing = c->GamePlay && c->GamePlay->activeInTree() &&
                         !(c->Quit_Panel && c->Quit_Panel->activeInTree()) &&
                         !(c->VehicleSelectionPanel && c->VehicleSelectionPanel->activeInTree());
    if (!playing) {
        throttle_ = brake_ = steering_ = 0;
        handbrake_ = boost_ = false;
        return;
    }
    // Holding the throttle for 60 frames calls Accelration(1) once, and letting go calls
    // Accelration(0) once; each call below stores the new value as it sends it.
    const float throttle = KeyBindings::held(Control::Throttle) ? 1.0f : 0.0f;
    const float brake = KeyBindings::held(Control::Brake) ? 1.0f : 0.0f;
    const float steering = KeyBindings::axis(Control::SteerLeft, Control::SteerRight);
    const bool handbrake = KeyBindings::held(Control::Handbrake);
    const bool boost = KeyBindings::held(Control::Boost);
    // Only changes are sent, so the on-screen buttons keep working alongside the keys.
    if (throttle != throttle_) c->Accelration(throttle_ = throttle);
    if (brake != brake_) c->Brake(brake_ = brake);
    if (steering != steering_) c->Steering(steering_ = steering);
    if (handbrake != handbrake_) c->HandBrake(handbrake_ = handbrake);
    if (boost != boost_) c->Nitro(boost_ = boost);
    if (KeyBindings::pressed(Control::NextCamera)) c->ChangeCamera();
    if (KeyBindings::pressed(Control::ResetBike)) c->ResetCar();
}

}  // namespace scene
