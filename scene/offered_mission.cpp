#include "scene/offered_mission.h"

#include "game/canvas_handler.h"

namespace scene {

namespace {
int g_last = -1;
}

int OfferedMission::last() {
    return g_last;
}

void OfferedMission::onVolumeEnter(const engine::TriggerEvent& event) {
    const game::canvas_handler* controller = game::canvas_handler::instance.get();
    // The trigger after this component opens the panel unless one is pending or open already.
    if (controller && event.otherTag == "Player_collider" && !controller->MAssignOnce) g_last = missionNo;
}

}  // namespace scene
