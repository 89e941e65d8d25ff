#include "game/activate_trigger.h"

#include "engine/core/scene_object.h"
#include "game/canvas_handler.h"
#include "kits/waypoint_car_ai.h"

namespace game {

void ActivateTrigger::onVolumeEnter(const engine::TriggerEvent& event) {
    canvas_handler* controller = canvas_handler::instance.get();
    if (!controller) return;
    if (event.otherTag == "Player_collider") {
        if (MissionAssign) {
            controller->ActiveMissionAssignPanel(MissionNo);
        } else if (EndPoint) {
            controller->MissionComplete();
        } else if (!controller->MissionContinue) {
            // Checkpoints, pick-ups and start points of a mission that has ended do nothing.
        } else if (PickPoint) {
            if (MissionNo == 1 || MissionNo == 4) {
                controller->CheckPointCounter();
            } else if (MissionNo == 2 || MissionNo == 6) {
                controller->PickThings();
            }
            object().setActive(false);  // each checkpoint and pick-up counts once
        } else if (StartPoint) {
            if (MissionNo == 8) {
                controller->SetAiCarSpeed(300);
            } else if (MissionNo == 7) {
                controller->SetHeliSpeed();
            } else if (MissionNo == 3) {
                controller->SetAiCarSpeed(200);
            }
        }
        return;
    }
    // A mission car at the destination first: the race or the chase is lost.
    const bool missionCar = event.other && event.other->getInAncestors<kits::WaypointCarAI>();
    if (missionCar && (MissionNo == 8 || MissionNo == 9) && EndPoint) controller->MissionFail();
}

}  // namespace game
