#include "game/offered_mission.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"
#include "game/activate_trigger.h"
#include "game/canvas_handler.h"
#include "kits/motorbike_controller.h"

namespace game {

void OfferedMission::onVolumeEnter(const engine::TriggerEvent& event) {
    canvas_handler* controller = canvas_handler::instance.get();
    // The trigger after this component opens the panel unless one is pending or open already, or the
    // marker waits for a bike it was shown around to leave.
    const auto* trigger = object().get<ActivateTrigger>();
    if (trigger && trigger->waitsForBikeToLeave()) return;
    if (controller && event.otherTag == "Player_collider" && !controller->MAssignOnce) {
        controller->offeredMissionNo = missionNo;
    }
}

void OfferedMission::onPhysicsStep() {
    const canvas_handler* controller = canvas_handler::instance.get();
    if (!controller || !controller->MAssignOnce || controller->offeredMissionNo != missionNo) return;
    kits::MotorbikeController* bike = controller->bikeControl.get();
    if (!bike || bike->controlEnabled) return;  // only while the offer holds the controls
    engine::PhysicsBody* body = bike->body();
    if (!body) return;
    // Brake along the ground only; gravity keeps its way.
    const engine::Vec3 v = body->velocity();
    const engine::Vec3 flat(v.x, 0, v.z);
    const float speed = glm::length(flat);
    if (speed <= 0) return;
    const float slower = std::max(0.0f, speed - kStopMps2 * scene().clock().delta());
    body->setVelocity(flat * (slower / speed) + engine::Vec3(0, v.y, 0));
}

}  // namespace game
