#pragma once
// The game's answer to the app going to the background: a ride pauses exactly as the HUD's pause
// button pauses it (the controller's Pause_Resume), so the player comes back to the pause panel. Only
// while riding: with the HUD up and no panel or cover over it (the pause panel itself, the quit
// dialog, the out-of-fuel panel, the loading and advert covers, the respawn's black screen); any other
// screen stays as it is. Sits on the controller's object; the scene builder sets `controller`.
#include "engine/app/app_lifecycle.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {
class canvas_handler;
}

namespace screens {

class BackgroundPause : public engine::Component {
  public:
    engine::Ref<game::canvas_handler> controller;

    void onCreate() override;
    // True when the pause button would pause a ride now.
    bool riding() const;

  private:
    engine::AppLifecycle::Listener listener_;
};

}  // namespace screens
