/*
 * Prepares a traffic vehicle and decides what it does in each frame and each physics step. Setup
 * must come first, since it supplies the body and the lane record the updates depend on.
 * TrafficAIUpdate keeps timers, hazards and burning going and, while the vehicle is rejoining,
 * works out its driving demands in Inputs; TrafficAIFixedUpdate passes those demands to the
 * wheels.
 */
#include "traffic/ai_car_handler.h"

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/mesh_visual.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/traffic_records.h"

namespace traffic {

void AICarHandler::Setup(engine::Ref<engine::PhysicsBody> NewRigidbody,
                         std::shared_ptr<VehicleTrafficData> NewVehicleData,
                         engine::Ref<engine::Transform> NewHazardsOffTransform,
                         engine::Ref<engine::Transform> NewHazardsOnTransform) {
    SelfRigidbody = NewRigidbody;
    SelfVehicleData = std::move(NewVehicleData);
    HazardsActiveTransform = NewHazardsOnTransform;
    HazardsDisabledTrasform = NewHazardsOffTransform;
    // Both light objects show at the unlit one's place; hiding moves them far below.
    if (NewHazardsOffTransform) HazardsActivePos = NewHazardsOffTransform->localPosition();
    TimeSinceLastImpact = 0;
    // Rebuilt with one entry per wheel; an empty reference gets a zero rotation so that the
    // indexes stay in step.
    Config.FrontWheelsInitalRotations.clear();
    for (auto& wheel : Config.FrontWheels) {
        Config.FrontWheelsInitalRotations.push_back(wheel ? wheel->transform().localEulerDegrees()
                                                          : engine::Vec3(0));
    }
    Config.RearWheelsInitialRotations.clear();
    for (auto& wheel : Config.RearWheels) {
        Config.RearWheelsInitialRotations.push_back(wheel ? wheel->transform().localEulerDegrees()
                                                          : engine::Vec3(0));
    }
    // The offset is added to the body's current centre of mass, so a second Setup on the same body
    // would shift it again.
    if (SelfRigidbody) SelfRigidbody->setCenterOfMass(SelfRigidbody->centerOfMass() + Config.CenterOfMass);
    if (VehicleBodyRenderer) VehicleBodyMaterials = VehicleBodyRenderer->materials();
    UpdateVehicleStatus();
}

void AICarHandler::TrafficAIUpdate() {
    if (IsDestroyed) {
        // A wreck only brakes; its demands stay fixed until it is reset.
        Inputs.InputAcceleration = 0;
        // The fixed update still reads these: brake 1 with the handbrake on gives the rear wheels
        // the full ForceAmount and the front wheels no brake torque.
        Inputs.InputBrake = 1;
        Inputs.InputHorizontal = 0;
        Inputs.InputVertical = 0;
        Inputs.InputNitro = 0;
        Inputs.IsHandbrakeActive = true;
        Inputs.WantedRPM = 0;
        Inputs.Speed = 0;
        Inputs.SpeedPercent = 0;
        return;
    }
    const float dt = time().delta();
    TimeSinceLastImpact += dt;
    UpdateHazards();
    // Starting from 0, health needs 10 s to fall to -0.5. The status is refreshed on every step of
    // the way.
    if (VehicleHealth <= 0) {
        VehicleHealth -= dt / 20;  // burning: 0.05 a second until it explodes
        UpdateVehicleStatus();
    }
    if (IsRejoining()) {
        UpdateAIInputs();
        UpdateVehicle();
        // Casts one ray per call, so the fan of 80 / 20 = 4 rays takes four updates to renew, and
        // steering works with distances from earlier updates.
        UpdateRaycasts();
    }
}

void AICarHandler::TrafficAIFixedUpdate() {
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    // Depends on the traffic's setting alone, so vehicles still on their lane pass through here
    // too.
    if (!manager || manager->TrafficActionWhenHit != ActionWhenHit::SmartAIDynamicallyRejoin) return;
    if (!SelfRigidbody) return;
    LastVelocity = SelfRigidbody->velocity();
    LastAngularVelocity = SelfRigidbody->angularVelocity();
    UpdateFrontWheels();
    UpdateRearWheels();
}

bool AICarHandler::IsRejoining() const {
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    return manager && manager->TrafficActionWhenHit == ActionWhenHit::SmartAIDynamicallyRejoin &&
           SelfVehicleData && !SelfVehicleData->IsOnRoad;
}

void AICarHandler::SetWheelCollidersActive(bool WantActive) {
    // The flag starts as true, so the wheels are taken to be enabled at first and the loops run
    // only on a change.
    if (WantActive == CacheIsWheelColliderActive) return;
    CacheIsWheelColliderActive = WantActive;
    for (auto& wheel : Config.FrontWheels) {
        if (wheel) wheel->setEnabled(WantActive);
    }
    for (auto& wheel : Config.RearWheels) {
        if (wheel) wheel->setEnabled(WantActive);
    }
}

}  // namespace traffic
