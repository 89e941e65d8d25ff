#pragma once
// One traffic vehicle's own behaviour. On its lane the manager moves it and this handler only keeps its
// timers, hazard lights and damage. Knocked off the lane it becomes a physics body on its wheels and,
// when the traffic is set to rejoin, drives itself back along a path over the navigation mesh: vision
// sphere casts, throttle, brake, reversing, steering, wheel torques, friction and anti-roll. It also
// reacts to contacts (sound, spark, damage, leaving the rails) and shows smoke, fire and the explosion.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"
#include "engine/core/types.h"
#include "traffic/ai_car_records.h"

namespace engine {
class Material;
class MeshVisual;
class ParticleEffect;
class PhysicsBody;
class SceneObject;
class SoundEmitter;
class Transform;
struct Contact;
}  // namespace engine

namespace traffic {

struct VehicleTrafficData;

class AICarHandler : public engine::Component {
  public:
    // Set per template.
    AICarVehicleData PathData;
    AICarVehicleConfig Config;
    AICarInputs Inputs;
    float VehicleHealth = 1;  // 1 intact; below 0 burning; -0.5 explodes
    bool IsDestroyed = false;
    engine::Ref<engine::SoundEmitter> BurningAudioSource;
    engine::Ref<engine::MeshVisual> VehicleBodyRenderer;  // may be absent

    engine::Ref<engine::PhysicsBody> SelfRigidbody;
    std::shared_ptr<VehicleTrafficData> SelfVehicleData;
    std::vector<std::shared_ptr<engine::Material>> VehicleBodyMaterials;

    // Called by the manager.
    void Setup(engine::Ref<engine::PhysicsBody> NewRigidbody,
               std::shared_ptr<VehicleTrafficData> NewVehicleData,
               engine::Ref<engine::Transform> NewHazardsOffTransform,
               engine::Ref<engine::Transform> NewHazardsOnTransform);
    void TrafficAIUpdate();
    void TrafficAIFixedUpdate();
    void SetWheelCollidersActive(bool WantActive);

    // The driving controller.
    void AIInputCalculation(engine::Vec3 SourcePos, engine::Vec3 TargetPos, float& Distance);
    void UpdateVehicle();
    void UpdateRaycasts();
    void UpdateFrontWheels();
    void UpdateRearWheels();
    void CalculateAntiRoll();
    static float FixDegrees(float Input);

    // The rejoin path. Each knock off the rails starts a trip of its own; the delay and every path run
    // belong to the trip that was current when they began, and what they find is dropped once a later
    // knock or the return to the rails has ended that trip.
    engine::Routine InitialRejoinPathDelay();
    void GenerateRejoinPath();
    engine::Routine GeneratePath(engine::Vec3 Destination);
    void UpdateAIInputs();
    void UpdateDestination();

    // Damage, hits and hazard lights.
    void DebugBringOffRoad();
    void OnWeaponAttack(float Damage);
    void DamageVehicle(float DamageAmount);
    void DetachVehicleFromRails();
    void RestorePlayerVelocity();
    void RestoreAIVelocity();
    void UpdateVehicleStatus();
    void OnVehicleDestroyed();
    void ResetVehicle();
    void SetHazardsActive(bool WantActive);
    void UpdateHazards();

    void onContactBegin(const engine::Contact& contact) override;

  private:
    friend struct AICarHandlerProbe;  // tests reach the private state through it

    // The contact handler; no contact for DebugBringOffRoad.
    void HandleContact(const engine::Contact* contact);
    // Off its lane and driving itself back (the traffic is set to rejoin).
    bool IsRejoining() const;
    // Steps of a rejoin path run: sampled points every 20 m at most along the navigation path; the road
    // point found across the road from one of them (at most one per point).
    engine::Routine SampleAlongPath(const engine::NavPath& TemporaryPath,
                                    std::vector<engine::Vec3>& FinalPaths);
    engine::Routine AddRoadPoint(engine::Vec3 Point, std::vector<engine::Vec3>& PathTempStorage);
    // A copy of an effect template as a child of the vehicle at that local pose (scale 1); empty when the
    // template does not copy, or, for particles, holds no particle effect.
    engine::Ref<engine::SceneObject> AttachEffect(const engine::ObjectTemplate& Template,
                                                  engine::Vec3 LocalPosition, engine::Vec3 LocalEuler);
    engine::Ref<engine::ParticleEffect> AttachParticles(const engine::ObjectTemplate& Template,
                                                        engine::Vec3 LocalPosition, engine::Vec3 LocalEuler);
    // Removes an attached effect with the copy it came in.
    void DetachEffect(engine::Component& Effect);
    void ShowHazardLights(bool Lit);  // the lit object shown and the unlit one hidden, or the reverse

    bool IsHazardsActive = false;
    engine::Ref<engine::Transform> HazardsActiveTransform;
    engine::Ref<engine::Transform> HazardsDisabledTrasform;
    bool HazardsCurrentlyActive = false;
    engine::Vec3 HazardsActivePos{0, 0, 0};
    engine::Vec3 HazardsDisabledPos{0, -10000, 0};
    float TimeSinceHazardsChanged = 0;
    engine::Vec3 LastVelocity{0, 0, 0};
    engine::Vec3 LastAngularVelocity{0, 0, 0};
    float TimeSinceLastImpact = 0;
    std::vector<float> RaycastHitDistance;  // per vision ray: distance to the obstacle, -1 for none
    int CurRaycastId = 0;
    bool CacheIsWheelColliderActive = true;
    engine::Ref<engine::ParticleEffect> SmokeParticles;
    engine::Ref<engine::ParticleEffect> SmokeEmission;  // the smoke's emission and main settings
    engine::Ref<engine::ParticleEffect> SmokeMain;
    engine::Ref<engine::ParticleEffect> FireParticles;
    engine::Ref<engine::ParticleEffect> FireEmission;
    engine::Ref<engine::SceneObject> Explosion;
    float VisionAngle = 80;  // degrees
    float AngleInc = 20;     // degrees
    int RejoinTrip = 0;      // counts the knocks and returns to the rails
};

}  // namespace traffic
