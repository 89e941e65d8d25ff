#pragma once
// Removes its object two seconds of game time after the object starts (short-lived effects). The
// delayed call stands still while the game speed is 0.
#include "engine/core/component.h"

namespace world {

class SelfDestroy : public engine::Component {
  public:
    static constexpr double kLifetimeSeconds = 2;  // game time from scene start to removal

    // Removes the object (at the end of this frame) and writes "Destroyed" to the info log.
    void DestroyItSelf();

    void onSceneStart() override;
};

}  // namespace world
