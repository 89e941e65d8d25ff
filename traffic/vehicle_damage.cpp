// A traffic vehicle's health and what shows it: smoke that grows and greys, fire with its sound, the
// explosion and the burnt body; and the reset that makes a wreck a clean vehicle again.
#include <algorithm>
#include <string>

#include "engine/audio/sound_emitter.h"
#include "engine/core/interpolation.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"

namespace traffic {

// Health is a fraction that ResetVehicle sets to 1, and 100 points of damage take 1.0 from it.
// From full health, 25 points bring the smoke, 100 the fire and 150 the explosion. There is no
// floor at zero, because the later stages lie below it.
void AICarHandler::DamageVehicle(float DamageAmount) {
    VehicleHealth -= DamageAmount / 100;
    UpdateVehicleStatus();
}

// The copy is made as a child of the vehicle, so it follows it. Position, angles and scale are set
// afterwards in the vehicle's space and replace whatever the template had. The result is empty
// when no copy could be made.
engine::Ref<engine::SceneObject> AICarHandler::AttachEffect(const engine::ObjectTemplate& Template,
                                                            engine::Vec3 LocalPosition,
                                                            engine::Vec3 LocalEuler) {
    engine::Ref<engine::SceneObject> effect = scene().copy(Template, &transform());
    if (!effect) return {};
    effect->transform().setLocalPosition(LocalPosition);
    effect->transform().setLocalEulerDegrees(LocalEuler);
    effect->transform().setLocalScale(engine::Vec3(1));
    return effect;
}

engine::Ref<engine::ParticleEffect> AICarHandler::AttachParticles(const engine::ObjectTemplate& Template,
                                                                  engine::Vec3 LocalPosition,
                                                                  engine::Vec3 LocalEuler) {
    // A template found to hold no particle effect is not copied again: a burning car asks for its smoke
    // and fire every frame.
    TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    // The list belongs to the manager, so a template that failed on one vehicle is skipped by the
    // others too, and its error is logged once. Without a manager nothing is remembered.
    std::vector<engine::ObjectTemplate>* empty =
        manager ? &manager->EffectTemplatesWithoutParticles : nullptr;
    if (empty && std::find(empty->begin(), empty->end(), Template) != empty->end()) return {};
    engine::Ref<engine::SceneObject> effect = AttachEffect(Template, LocalPosition, LocalEuler);
    if (!effect) return {};
    // The effect may sit on a child of the copy, so the returned component does not always lead
    // straight to the copy's root; DetachEffect climbs for that reason.
    engine::ParticleEffect* particles = effect->getInSubtree<engine::ParticleEffect>(true);
    if (!particles) {
        // Nobody would hold this copy once the function returns empty, so it is removed here.
        scene().destroy(*effect);
        if (empty) {
            empty->push_back(Template);
            engine::Log::error("TrafficLaneManager: the effect template '" + Template.name() +
                               "' holds no ParticleEffect; vehicles show nothing for it");
        }
    }
    return particles;
}

void AICarHandler::DetachEffect(engine::Component& Effect) {
    // Climbs to the direct child of the vehicle, which is the root AttachEffect made. Destroying
    // only the component's own object could leave the rest of the copy behind. Effect must lie
    // below this vehicle, or the climb ends at a foreign root.
    engine::Transform* copy = &Effect.transform();
    while (copy->parent() && copy->parent() != &transform()) copy = copy->parent();
    scene().destroy(copy->object());
}

// The stages are tested one after another, not as alternatives, so a single heavy hit can bring
// smoke, fire and explosion in one call. A stage without a valid template is skipped; for the
// explosion that includes the call to OnVehicleDestroyed.
void AICarHandler::UpdateVehicleStatus() {
    if (IsDestroyed) return;
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    if (!manager) return;

    if (manager->SmokeParticlesTemplate.isValid() && VehicleHealth <= 0.75f) {
        if (!SmokeParticles) {
            SmokeParticles = AttachParticles(manager->SmokeParticlesTemplate, {0, 0, 2.75f}, {0, 180, 0});
            SmokeEmission = SmokeParticles;
            SmokeMain = SmokeParticles;
        }
        // At health 0.75 the damage is 0.25, giving a rate of 0.5 and a colour of 0.875. Below
        // zero health the rate goes on rising, while the clamp holds the grey at 0.5.
        const float damage = 1 - VehicleHealth;
        if (SmokeEmission) SmokeEmission->emissionRate = damage * 2;
        if (SmokeMain) {
            const float t = engine::clamp01(damage);
            SmokeMain->startColor = {engine::lerp(1, 0.5f, t), engine::lerp(1, 0.5f, t),
                                     engine::lerp(1, 0.5f, t), 1};
        }
    }

    if (manager->FireParticlesTemplate.isValid() && VehicleHealth <= 0) {
        if (!FireParticles) {
            FireParticles = AttachParticles(manager->FireParticlesTemplate, {0, 1.5f, 2.75f}, {-90, 180, 0});
            FireEmission = FireParticles;
        }
        if (engine::SoundEmitter* burning = BurningAudioSource.get()) {
            // Started only when silent, so repeated calls change the volume without restarting the
            // sound.
            if (!burning->isPlaying()) burning->play();
            burning->setVolume(1 - VehicleHealth);
        }
        if (FireEmission) FireEmission->emissionRate = (1 - VehicleHealth) * 5;
    }

    if (manager->ExplosionParticlesTemplate.isValid() && VehicleHealth <= -0.5f) {
        if (!Explosion)
            Explosion = AttachEffect(manager->ExplosionParticlesTemplate, engine::Vec3(0), engine::Vec3(0));
        OnVehicleDestroyed();
    }
}

void AICarHandler::OnVehicleDestroyed() {
    // Set before the early return, so a vehicle without a renderer or saved materials still counts
    // as destroyed and later damage shows nothing new.
    IsDestroyed = true;
    const TrafficLaneManager* manager = TrafficLaneManager::Instance.get();
    if (!VehicleBodyRenderer || VehicleBodyMaterials.empty() || !manager) return;
    // One burnt material per existing slot, so the whole mesh changes. Bodies without saved
    // materials were left out above, since ResetVehicle could not restore them.
    VehicleBodyRenderer->setMaterials(std::vector<std::shared_ptr<engine::Material>>(
        VehicleBodyRenderer->materials().size(), manager->BurntMaterial));
}

void AICarHandler::ResetVehicle() {
    // Must come before IsDestroyed is cleared, because the flag tells whether the burnt materials
    // were put on.
    if (IsDestroyed && VehicleBodyRenderer && !VehicleBodyMaterials.empty()) {
        VehicleBodyRenderer->setMaterials(VehicleBodyMaterials);
    }
    IsDestroyed = false;
    VehicleHealth = 1;
    SetHazardsActive(false);
    // The copy is destroyed through the reference before that is emptied. The emission and main
    // references name the same effect and are dropped with it, so the next damage attaches a new
    // one.
    if (SmokeParticles) DetachEffect(*SmokeParticles);
    SmokeParticles.reset();
    SmokeEmission.reset();
    SmokeMain.reset();
    if (FireParticles) DetachEffect(*FireParticles);
    FireParticles.reset();
    FireEmission.reset();
    // Explosion already holds the root of its copy, so no climb is needed.
    if (Explosion) scene().destroy(*Explosion);
    Explosion.reset();
}

}  // namespace traffic
