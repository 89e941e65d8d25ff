#pragma once
// On every vehicle template: lets the spawner find the vehicle's parts. The editor sets the wheels and
// the two hazard-light objects; creation fills the rest from the vehicle object itself.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class PhysicsBody;
class SceneObject;
class SoundEmitter;
class Transform;
}  // namespace engine

namespace traffic {

class AICarHandler;

class VehicleRefData : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Transform>> Wheels;
    engine::Ref<engine::Transform> HazardLightsOff;
    engine::Ref<engine::Transform> HazardLightsOn;
    // Filled at creation.
    engine::Ref<engine::SoundEmitter> HornAudio;   // the vehicle object's audio source
    engine::Ref<engine::SceneObject> ColliderObj;  // the vehicle object's first child
    engine::Ref<AICarHandler> CarHandlerScript;    // the vehicle object's handler
    engine::Ref<engine::PhysicsBody> Rigidbody;    // the vehicle object's body

    void onCreate() override;
};

}  // namespace traffic
