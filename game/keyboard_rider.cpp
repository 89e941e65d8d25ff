#include "game/keyboard_rider.h"

#include "engine/core/scene.h"
#include "engine/input/key_bindings.h"
#include "game/canvas_handler.h"
#include "game/null_safe_objects.h"

namespace game {

using engine::Control;
using engine::KeyBindings;

void KeyboardRider::release() {
    canvas_handler* controller = canvas_handler::instance.get();
    if (controller) {
        if (throttle_) controller->Accelration(0);
        if (brake_) controller->Brake(0);
        if (steering_ != 0) controller->Steering(0);
        if (handbrake_) controller->HandBrake(false);
        if (boost_) controller->Nitro(false);
    }
    forget();
}

void KeyboardRider::forget() {
    throttle_ = brake_ = handbrake_ = boost_ = false;
    steering_ = 0;
    riding_ = false;
}

void KeyboardRider::onFrame() {
    canvas_handler* controller = canvas_handler::instance.get();
    // The controller's one rule for the controls: the HUD up and nothing covering it (the garage
    // lies over the HUD without pausing, but the keys must not ride the bike unseen under it).
    const bool canRide = controller && controller->riderInControl() && scene().clock().speed() > 0;
    if (!canRide) {
        if (riding_) release();
        return;
    }
    // A bike spawned in place of the old one starts released: forward what the keys hold afresh.
    if (!(controller->bikeControl == bike_)) forget();
    bike_ = controller->bikeControl;
    riding_ = true;  // keys held as play (re)starts are forwarded now, from a released state
    const auto changed = [](auto now, auto& last) {
        const bool differs = now != last;
        last = now;
        return differs;
    };
    if (changed(KeyBindings::held(Control::Throttle), throttle_)) {
        controller->Accelration(throttle_ ? 1.0f : 0.0f);
    }
    if (changed(KeyBindings::held(Control::Brake), brake_)) controller->Brake(brake_ ? 1.0f : 0.0f);
    if (changed(KeyBindings::axis(Control::SteerLeft, Control::SteerRight), steering_)) {
        controller->Steering(steering_);
    }
    if (changed(KeyBindings::held(Control::Handbrake), handbrake_)) controller->HandBrake(handbrake_);
    if (changed(KeyBindings::held(Control::Boost), boost_)) controller->Nitro(boost_);
    if (KeyBindings::pressed(Control::NextCamera)) controller->ChangeCamera();
    if (KeyBindings::pressed(Control::ResetBike)) controller->ResetCar();
}

}  // namespace game
