// Temporary bodies for the vehicle handler while it is being written; this file goes when it lands.
#include "engine/core/contact.h"
#include "traffic/ai_car_handler.h"

namespace traffic {

void AICarHandler::TrafficAIUpdate() {}
void AICarHandler::TrafficAIFixedUpdate() {}
// Distance is an output, set to zero so that the caller reads a defined value whatever it held
// before.
void AICarHandler::AIInputCalculation(engine::Vec3, engine::Vec3, float& Distance) {
    Distance = 0;
}
void AICarHandler::UpdateVehicle() {}
void AICarHandler::UpdateRaycasts() {}
void AICarHandler::UpdateFrontWheels() {}
void AICarHandler::UpdateRearWheels() {}
void AICarHandler::CalculateAntiRoll() {}
// No wrapping takes place: 370 comes back as 370.
float AICarHandler::FixDegrees(float Input) {
    return Input;
}
// The co_return makes this a coroutine, so it can return a Routine; its body ends without a wait
// or a call to GenerateRejoinPath.
engine::Routine AICarHandler::InitialRejoinPathDelay() {
    co_return;
}
void AICarHandler::GenerateRejoinPath() {}
// PathData is left alone, so HasPathGenerated keeps its value.
engine::Routine AICarHandler::GeneratePath(engine::Vec3) {
    co_return;
}
void AICarHandler::UpdateAIInputs() {}
void AICarHandler::UpdateDestination() {}
void AICarHandler::DebugBringOffRoad() {}
void AICarHandler::OnWeaponAttack(float) {}
void AICarHandler::DamageVehicle(float) {}
void AICarHandler::DetachVehicleFromRails() {}
void AICarHandler::RestorePlayerVelocity() {}
void AICarHandler::RestoreAIVelocity() {}
void AICarHandler::UpdateVehicleStatus() {}
void AICarHandler::OnVehicleDestroyed() {}
void AICarHandler::ResetVehicle() {}
void AICarHandler::SetHazardsActive(bool) {}
void AICarHandler::UpdateHazards() {}
// Contacts change no state, and HandleContact never reads its pointer, so null is accepted.
void AICarHandler::onContactBegin(const engine::Contact&) {}
void AICarHandler::HandleContact(const engine::Contact*) {}

}  // namespace traffic
