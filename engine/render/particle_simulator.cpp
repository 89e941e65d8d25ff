#include "engine/render/particle_simulator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/component_registry.h"
#include "engine/core/random_draw.h"
#include "engine/core/scene.h"
#include "engine/render/particle_effect.h"

namespace engine {
namespace {

// Alpha over a particle's life t (0..1): a quick fade in, then out, so nothing pops.
float fade(float t) {
    // The rise is complete at t = 0.125, where the product peaks at 0.875; at t = 0.5 it is 0.5.
    return std::min(1.0f, t * 8) * (1 - t);
}

}  // namespace

void ParticleSimulator::emit(Emitter& emitter, const ParticleEffect& effect, int count) {
    const Transform& pose = effect.transform();
    const Vec3 forward = glm::normalize(pose.forward());
    const Vec3 right = glm::normalize(pose.right());
    const Vec3 up = glm::normalize(pose.up());
    const float spread = glm::radians(std::clamp(effect.spreadDegrees, 0.0f, 180.0f));
    for (int i = 0; i < count; ++i) {
        // A direction within the cone, uniform over its cap.
        const float cosAngle = 1 - drawUnit(random_) * (1 - std::cos(spread));
        const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
        const float around = drawUnit(random_) * glm::two_pi<float>();
        const Vec3 direction =
            forward * cosAngle + (right * std::cos(around) + up * std::sin(around)) * sinAngle;
        // Braces: the three draws happen left to right under every compiler.
        const Vec3 jitter = Vec3{drawUnit(random_), drawUnit(random_), drawUnit(random_)} * 2.0f - 1.0f;
        const float life = std::max(0.05f, effect.startLifetime * (0.8f + 0.4f * drawUnit(random_)));
        emitter.particles.push_back({pose.position() + jitter * effect.emitRadius,
                                     direction * effect.startSpeed * (0.8f + 0.4f * drawUnit(random_)), 0,
                                     life, effect.startColor, effect.startSize, effect.endSize});
    }
}

void ParticleSimulator::step(const Scene& scene, float seconds) {
    seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0;
    for (auto& [id, emitter] : emitters_) emitter.seen = false;

    // Both arms lvalues, so the live list is read in place rather than copied every step.
    static const std::vector<ParticleEffect*> kNoEffects;
    const auto* effects = ComponentRegistry<ParticleEffect>::find(scene);
    for (const ParticleEffect* effect : effects ? effects->items() : kNoEffects) {
        if (!effect->object().activeInTree()) continue;  // a hidden effect's particles live out
        Emitter& emitter = emitters_[effect->handleId()];
        emitter.seen = true;
        emitter.gravity = effect->gravity;
        if (!effect->isPlaying() || seconds == 0) continue;
        emitter.owed += std::max(effect->emissionRate, 0.0f) * seconds;
        const int room = std::max(0, effect->maxParticles - static_cast<int>(emitter.particles.size()));
        // The small allowance keeps 30 steps of 1/30 s at 20 a second from earning 19.9999.
        const int earned = static_cast<int>(emitter.owed + 1e-3f);
        emitter.owed = std::max(0.0f, emitter.owed - static_cast<float>(earned));
        emit(emitter, *effect, std::min(earned, room));  // what does not fit is lost
    }

    billboards_.clear();
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        Emitter& e = it->second;
        for (std::size_t i = 0; i < e.particles.size();) {
            Particle& p = e.particles[i];
            p.age += seconds;
            if (p.age >= p.life) {
                p = e.particles.back();
                e.particles.pop_back();
                continue;
            }
            p.velocity.y -= e.gravity * seconds;
            p.position += p.velocity * seconds;
            const float t = p.age / p.life;
            Color c = p.color;
            c.a *= fade(t);
            billboards_.push_back({p.position, p.startSize + (p.endSize - p.startSize) * t, c});
            ++i;
        }
        // A destroyed effect's particles live out, then its record goes.
        if (!e.seen && e.particles.empty()) {
            it = emitters_.erase(it);
        } else {
            ++it;
        }
    }
}

void ParticleSimulator::prewarm(const Scene& scene, float seconds) {
    constexpr float kStep = 1.0f / 30;
    // A partial step is rounded up: 0.05 s runs two steps.
    for (float done = 0; done < seconds; done += kStep) step(scene, kStep);
}

}  // namespace engine
