// What a hit does to a traffic vehicle: the spark and the hit sound, damage when the player hit it, and
// the hand-over from the rails to physics as the traffic is set to do.
#include <algorithm>

#include "engine/audio/sound_emitter.h"
#include "engine/core/contact.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

void AICarHandler::onContactBegin(const engine::Contact& contact) {
    HandleContact(&contact);
}

// Passing no contact skips spark, sound and damage, but the 0.1 s limit and the hand-over from the
// rails still apply.
void AICarHandler::DebugBringOffRoad() {
    HandleContact(nullptr);
}

void AICarHandler::HandleContact(const engine::Contact* contact) {
    // One impact per 0.1 s: a crash reports many contacts at once.
    if (IsDestroyed || TimeSinceLastImpact < 0.1f) return;
    // Restarted for soft contacts too, so a light touch also holds back a harder one that follows
    // within 0.1 s.
    TimeSinceLastImpact = 0;
    bool byPlayer = false;
    TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    if (contact && manager) {
        const float m = glm::length(contact->relativeVelocity);
        const bool hasPoint = !contact->points.empty();
        const engine::Vec3 point = hasPoint ? contact->points.front().point : engine::Vec3(0);
        if (m >= 10 && hasPoint && !manager->SparkPool.empty()) manager->ActivateSparkAt(point);
        if (engine::SoundEmitter* source = manager->HitSource.get()) {
            if (m >= 30) {
                // Volume grows with the impact speed: 30 gives 0.75, 60 gives 1.5, and from 80 on
                // it stays at 2.
                source->playOnce(manager->BigHitSound, std::clamp(m / 40, 0.3f, 2.0f));
            } else {
                // Full volume is reached at 15, and below 4.5 the floor of 0.3 keeps light touches
                // audible.
                source->playOnce(manager->SmallHitSound, std::clamp(m / 15, 0.3f, 1.0f));
            }
            source->setPitch(engine::Random::real(0.9f, 1.1f));
            if (hasPoint) source->transform().setPosition(point);
        }
        // The layer is checked before the shift, since shifting by a negative or too large number
        // is undefined. PlayerLayer is a bit mask, so several layers can count as the player.
        const bool playerLayer = engine::Layers::isValid(contact->otherLayer) &&
                                 (manager->PlayerLayer & (1u << contact->otherLayer)) != 0;
        if (playerLayer) {
            // An impact speed of 20 takes a whole 1.0 of health, and 30 takes 1.5, enough to bring
            // a fresh vehicle to the explosion.
            VehicleHealth -= m * 5 / 100;
            UpdateVehicleStatus();
            byPlayer = true;
        }
    }
    // A vehicle already off the road is not detached again, so further bumps do not restart a
    // rejoin trip under way.
    if (SelfVehicleData && SelfVehicleData->IsOnRoad) DetachVehicleFromRails();
    if (byPlayer) RestorePlayerVelocity();
}

void AICarHandler::OnWeaponAttack(float Damage) {
    if (IsDestroyed) return;
    // Weapon damage counts double: 10 points take 0.2 of health. The 0.1 s impact limit is not
    // consulted here, so rapid hits add up.
    VehicleHealth -= Damage * 2 / 100;
    UpdateVehicleStatus();
    DetachVehicleFromRails();  // also when already off the road
}

// The manager's setting picks the reaction, and each handled case returns. Reaching the error at
// the end means the setting holds a value without a case.
void AICarHandler::DetachVehicleFromRails() {
    if (IsDestroyed) return;
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    if (!manager) return;
    switch (manager->TrafficActionWhenHit) {
        case ActionWhenHit::NothingIgnoreCollisions:
            return;
        case ActionWhenHit::StopBecomePhysical:
            SetWheelCollidersActive(true);
            // Clearing IsOnRoad is what makes HandleContact skip the hand-over at later contacts.
            if (SelfVehicleData) SelfVehicleData->IsOnRoad = false;
            SetHazardsActive(true);
            if (SelfRigidbody) {
                // A kinematic body ignores forces and gravity, so this must be off before physics
                // can move the vehicle.
                SelfRigidbody->setKinematic(false);
                SelfRigidbody->setUseGravity(true);
                SelfRigidbody->setInterpolate(false);
            }
            return;
        case ActionWhenHit::SmartAIDynamicallyRejoin:
            SetWheelCollidersActive(true);
            if (SelfVehicleData) SelfVehicleData->IsOnRoad = false;
            if (SelfRigidbody) {
                SelfRigidbody->setKinematic(false);
                SelfRigidbody->setUseGravity(true);
            }
            // A new trip: the chain of an earlier knock, followed or still being built, is given up.
            RejoinTrip += 1;
            // The old path is dropped before the routine starts, so the new trip does not begin
            // with the previous one's result.
            PathData.HasPathGenerated = false;
            PathData.Path.reset();
            startRoutine(InitialRejoinPathDelay(), "InitialRejoinPathDelay");
            return;
    }
    engine::Log::error(
        "This TrafficLaneManager action when hit does is not setup on how to handle a collision!");
}

void AICarHandler::RestorePlayerVelocity() {
    engine::Log::info("Developer notice! Call RestorePlayerVelocity in your vehicle script here!");
}

// Writes the stored linear and angular velocities back to the body, replacing its present motion;
// without a body nothing happens.
void AICarHandler::RestoreAIVelocity() {
    if (!SelfRigidbody) return;
    SelfRigidbody->setVelocity(LastVelocity);
    SelfRigidbody->setAngularVelocity(LastAngularVelocity);
}

}  // namespace traffic
