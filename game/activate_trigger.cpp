#include "game/activate_trigger.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/canvas_handler.h"
#include "kits/waypoint_car_ai.h"

namespace game {

namespace {

// Metres the bike's own collider reaches past its origin: a bike whose origin is this near the box
// already touches it.
constexpr float kBikeReach = 1.5f;

}  // namespace

bool ActivateTrigger::bikeInside() const {
    const canvas_handler* controller = canvas_handler::instance.get();
    if (!controller || !controller->Player) return false;
    const auto* box = object().get<engine::BoxCollider>();
    if (!box) return false;
    const engine::Vec3 local =
        transform().toLocalPoint(controller->Player->transform().position()) - box->center();
    const engine::Vec3 half = box->size() * 0.5f + engine::Vec3(kBikeReach);
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

void ActivateTrigger::onActivate() {
    waitForExit_ = MissionAssign && bikeInside();
}

void ActivateTrigger::onPhysicsStep() {
    // Gone before the physics saw it inside (moved off at once), the bike raises no exit.
    if (waitForExit_ && !bikeInside()) waitForExit_ = false;
}

void ActivateTrigger::onVolumeExit(const engine::TriggerEvent& event) {
    if (event.otherTag == "Player_collider") waitForExit_ = false;
}

void ActivateTrigger::onVolumeEnter(const engine::TriggerEvent& event) {
    canvas_handler* controller = canvas_handler::instance.get();
    if (!controller) return;
    if (event.otherTag == "Player_collider") {
        if (MissionAssign) {
            if (waitForExit_) return;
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
