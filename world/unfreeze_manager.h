#pragma once
// Holds every freeze-until-hit prop of the city and shows them all when play starts (props hide
// themselves at creation). The list is filled when the scene is built (PopulateList) and kept with it.
// Reached through UnfreezeManager::Instance.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "world/unfreeze_on_collision.h"

namespace world {

class UnfreezeManager : public engine::Component {
  public:
    static engine::Ref<UnfreezeManager> Instance;  // the one manager; set when it is created

    std::vector<engine::Ref<UnfreezeOnCollision>> UnfreezeRigidbodies;  // all freeze-until-hit props

    // Show / Hide on every listed prop in list order; props destroyed since are skipped.
    void ShowAllPhysicalObjects();
    void HideAllPhysicalObjects();
    // Refills the list with every UnfreezeOnCollision on this object and below it on active objects,
    // in hierarchy order. A scene-building step; nothing calls it during play.
    void PopulateList();

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace world
