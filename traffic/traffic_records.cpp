/*
 * Builds the vehicle and spark records, moving the handles passed by value into their fields.
 */
#include "traffic/traffic_records.h"

#include "engine/core/scene_object.h"
#include "engine/render/particle_effect.h"

namespace traffic {

// Everything not passed in keeps its header default, so a new vehicle starts on the road with zero
// speed.
VehicleTrafficData::VehicleTrafficData(engine::Ref<engine::SceneObject> InObj,
                                       std::vector<engine::Ref<engine::Transform>> InWheels,
                                       engine::Ref<engine::SoundEmitter> InHornAudio,
                                       engine::Ref<engine::PhysicsBody> InRigidbody,
                                       engine::Ref<AICarHandler> InCarHandler)
    : CarHandler(std::move(InCarHandler)),
      VehicleObj(std::move(InObj)),
      VehicleRigidbody(std::move(InRigidbody)),
      Wheels(std::move(InWheels)),
      HornAudio(std::move(InHornAudio)) {}

SparkData::SparkData(engine::Ref<engine::SceneObject> InObj) : Obj(std::move(InObj)) {
    if (Obj) Particle = Obj->get<engine::ParticleEffect>();
    // Keeps a pooled spark silent until ActivateSparkAt plays it; without an object or effect,
    // Particle stays empty.
    if (Particle) Particle->stop(true);
}

}  // namespace traffic
