#pragma once
// Remembers which marker opened the mission assignment panel, for the console's `mission` command: the
// controller learns the mission's number only when the panel opens, two seconds after the marker.
// Sits on each marker before its trigger, so it sees the contact while the panel is not yet pending.
#include "engine/core/component.h"

namespace scene {

class OfferedMission : public engine::Component {
  public:
    int missionNo = 0;  // the mission this marker offers

    // The mission of the marker that last opened the panel, or -1 before any did.
    static int last();

    void onVolumeEnter(const engine::TriggerEvent& event) override;
};

}  // namespace scene
