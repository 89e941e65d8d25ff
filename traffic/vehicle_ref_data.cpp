/*
 * Collects a vehicle's parts from its own object at creation. SpawnRandomTrafficVehicle reads them
 * from the fresh copy and rejects one lacking a body or handler.
 */
#include "traffic/vehicle_ref_data.h"

#include "engine/audio/sound_emitter.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"

namespace traffic {

void VehicleRefData::onCreate() {
    engine::Transform* first = transform().child(0);
    ColliderObj = first ? &first->object() : nullptr;
    CarHandlerScript = object().get<AICarHandler>();
    Rigidbody = object().get<engine::PhysicsBody>();
    HornAudio = object().get<engine::SoundEmitter>();
}

}  // namespace traffic
