#pragma once
// The particles of every playing ParticleEffect, simulated on the CPU in game time: emission at the
// effect's rate, motion under the effect's gravity, growth and fade over each particle's life. A stopped
// effect emits no more; its particles live out. At game speed 0 the particles stand still. Headless:
// the drawing reads billboards(). Its own random generator keeps the game's sequence untouched.
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {

class Scene;

// One particle as drawn: a camera-facing square.
struct Billboard {
    Vec3 position{0};  // metres, world
    float size = 1;    // metres across
    Color color;       // 0..1, alpha fades in and out over the life
};

class ParticleSimulator {
  public:
    // Advances every effect of the scene by `seconds` of game time (0 holds everything).
    void step(const Scene& scene, float seconds);
    // Runs `seconds` in 1/30 s steps, so an effect seen for the first time (a headless screenshot) shows
    // as it would after playing for a while.
    void prewarm(const Scene& scene, float seconds);

    // The particles after the last step; rebuilt by step().
    const std::vector<Billboard>& billboards() const { return billboards_; }
    std::size_t particleCount() const { return billboards_.size(); }

  private:
    // A particle keeps the look its effect had at its birth: a later start colour or size is for the
    // particles emitted after the change (smoke greying as a wreck burns).
    struct Particle {
        Vec3 position, velocity;
        float age, life;
        Color color;
        float startSize, endSize;
    };
    struct Emitter {
        std::vector<Particle> particles;
        float owed = 0;     // fraction of a particle the rate has earned
        float gravity = 0;  // the effect's now: it pulls on every living particle
        bool seen = false;  // its effect still exists this step
    };

    void emit(Emitter& emitter, const class ParticleEffect& effect, int count);

    std::unordered_map<HandleId, Emitter> emitters_;
    std::vector<Billboard> billboards_;
    std::mt19937 random_{20240611u};
};

}  // namespace engine
