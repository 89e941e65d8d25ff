/*
 * Describes the traffic's particle effects as rows of numbers and wraps each row in an object
 * template that sets up a ParticleEffect on the object it is given. It also makes the dark
 * material named "Burnt".
 */
#include "city/traffic_effects.h"

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_effect.h"

namespace city {

using engine::ParticleEffect;

namespace {

// The rows in makeTrafficEffects fill this by position, so a field moved or inserted here silently
// shifts their values.
struct Look {
    float rate;  // particles per second
    engine::Color colour;
    float duration;  // seconds
    bool looping;
    float lifetime;   // seconds
    float speed;      // metres per second
    float spread;     // degrees
    float startSize;  // metres
    float endSize;    // metres
    float gravity;    // metres per second squared, negative rises
    int maxParticles;
    bool playOnStart;  // a pooled burst waits to be played; the others start as they are made
};

engine::ObjectTemplate effect(const char* name, Look look) {
    // The look is captured by value because the template outlives this call.
    return engine::ObjectTemplate(name, [look](engine::SceneObject& root) {
        auto& fx = root.add<ParticleEffect>();
        fx.emissionRate = look.rate;
        fx.startColor = look.colour;
        fx.duration = look.duration;
        fx.looping = look.looping;
        fx.playOnStart = look.playOnStart;
        fx.startLifetime = look.lifetime;
        fx.startSpeed = look.speed;
        fx.spreadDegrees = look.spread;
        fx.startSize = look.startSize;
        fx.endSize = look.endSize;
        fx.gravity = look.gravity;
        fx.maxParticles = look.maxParticles;
    });
}

}  // namespace

TrafficEffects makeTrafficEffects() {
    TrafficEffects fx;
    // 400 per second over 0.15 s makes about 60 sparks, within the limit of 80.
    fx.spark = effect("HitParticle",
                      {400, {1, 0.75f, 0.3f, 1}, 0.15f, false, 0.35f, 7, 60, 0.12f, 0.04f, 9.81f, 80, false});
    fx.smoke = effect("SmokeParticles", {2, {1, 1, 1, 1}, 5, true, 3, 1.5f, 15, 0.6f, 2.5f, -0.6f, 60, true});
    fx.fire =
        effect("FireParticles", {5, {1, 0.5f, 0.1f, 1}, 5, true, 0.8f, 2, 20, 0.7f, 0.2f, -1.5f, 80, true});
    // About 180 particles in 0.3 s, under the limit of 200; it starts by itself, unlike the spark.
    fx.explosion =
        effect("Explosion", {600, {1, 0.6f, 0.2f, 1}, 0.3f, false, 1.2f, 9, 180, 1, 3, 2, 200, true});
    fx.burnt = std::make_shared<engine::Material>("Burnt", engine::Color{0.08f, 0.07f, 0.07f, 1});
    return fx;
}

}  // namespace city
