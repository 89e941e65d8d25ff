/*
 * Registers a background listener on creation that presses pause for the player, but only while
 * riding() finds the HUD shown and uncovered.
 */
#include "screens/background_pause.h"

#include "game/canvas_handler.h"
#include "game/null_safe_objects.h"

namespace screens {

void BackgroundPause::onCreate() {
    const engine::Ref<BackgroundPause> self(*this);
    listener_ = engine::AppLifecycle::onBackground([self] {
        // Pause_Resume also serves the pause panel's RESUME button, so riding() must first rule
        // out a pause panel that is already open.
        if (self && self->riding()) self->controller->Pause_Resume();
    });
}

bool BackgroundPause::riding() const {
    const game::canvas_handler* c = controller.get();
    if (!c || !game::shown(c->GamePlay)) return false;
    for (const auto* over : {&c->Pause_Panel, &c->Quit_Panel, &c->fuelEndPanel, &c->LoadingPanel,
                             &c->loading_advert_panel, &c->blackScreen}) {
        if (game::shown(*over)) return false;
    }
    return true;
}

}  // namespace screens
