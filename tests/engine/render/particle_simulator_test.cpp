// CPU particles: emission follows the rate in game time, a stopped effect's particles live out, game
// speed 0 holds them, and the cap and gravity hold.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/particle_effect.h"
#include "engine/render/particle_simulator.h"

namespace engine {
namespace {

// One playing effect and a simulator that is stepped by hand. With 20 particles a second, the
// expected counts follow directly from the seconds run.
class Particles : public ::testing::Test {
  protected:
    Particles() {
        SceneObject& o = scene.createObject("Smoke");
        effect = &o.add<ParticleEffect>();
        effect->emissionRate = 20;
        effect->startLifetime = 10;  // long enough that none dies unless a test says so
        scene.runFrame(1.0 / 60);    // scene start: it plays
    }
    // Steps the simulator alone at 30 steps a second, without running scene frames. Adding 0.5
    // rounds to the nearest step, so a product just under a whole number does not lose one;
    // run(0.5f) is 15 steps.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5f); ++i) particles.step(scene, 1.0f / 30);
    }
    Scene scene;
    ParticleEffect* effect = nullptr;
    ParticleSimulator particles;
};

TEST_F(Particles, EmitsAtItsRateAndStopsEmittingWhenStopped) {
    run(2);
    EXPECT_EQ(particles.particleCount(), 40u);
    effect->stop();
    run(2);
    EXPECT_EQ(particles.particleCount(), 40u) << "stopped: no new ones, the old ones still alive";
    effect->play();
    run(1);
    EXPECT_EQ(particles.particleCount(), 60u);
}

TEST_F(Particles, ParticlesDieAfterTheirLifeAndADestroyedEffectsLiveOut) {
    effect->startLifetime = 1;
    run(0.5f);
    const std::size_t young = particles.particleCount();
    EXPECT_EQ(young, 10u);
    // The pointer in effect must not be used after this, as its object is gone.
    scene.destroyNow(effect->object());
    run(0.5f);
    EXPECT_GT(particles.particleCount(), 0u) << "the effect is gone but its particles still fly";
    // Now 2 s in. The youngest particle was born by 0.5 s, so it is at least 1.5 s old, past the
    // longest life of 1.2 s.
    run(1);
    EXPECT_EQ(particles.particleCount(), 0u) << "a life is at most 1.2 times the start lifetime";
}

TEST_F(Particles, ParticlesKeepTheColourAndSizeOfTheirBirth) {
    const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    effect->startColor = white;
    // Equal start and end sizes keep a particle's size constant as it ages, so it can be compared
    // exactly.
    effect->startSize = effect->endSize = 1;
    run(1);
    effect->startColor = grey;
    effect->startSize = effect->endSize = 3;
    run(1);
    std::size_t older = 0, newer = 0;
    for (const Billboard& b : particles.billboards()) {
        // The red channel, 1 or 0.5, tells which second the particle was born in.
        const bool born1st = b.color.r == white.r;
        (born1st ? older : newer) += 1;
        EXPECT_EQ(b.size, born1st ? 1 : 3) << "a particle's size goes with its colour, from its birth";
    }
    EXPECT_EQ(older, 20u) << "the first second's particles stay white";
    EXPECT_EQ(newer, 20u);
}

TEST_F(Particles, ZeroSecondsHoldsEverythingWhereItIs) {
    run(1);
    // Takes a copy, so the later steps cannot change what they are compared with.
    const auto before = particles.billboards();
    for (int i = 0; i < 10; ++i) particles.step(scene, 0);
    ASSERT_EQ(particles.billboards().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(particles.billboards()[i].position, before[i].position);
}

TEST_F(Particles, CapLimitsTheLivingAndGravityPullsDown) {
    // Two seconds would give 40 particles. The cap is reached after 0.75 s, and with a life of 10
    // s none dies to make room, so every particle has had time to fall by the end.
    effect->maxParticles = 15;
    // No speed and no radius: the particles start at the effect's own height of 0, so gravity
    // alone can take them below it.
    effect->startSpeed = 0;
    effect->emitRadius = 0;
    effect->gravity = 9.81f;
    run(2);
    EXPECT_EQ(particles.particleCount(), 15u);
    for (const Billboard& b : particles.billboards()) EXPECT_LT(b.position.y, 0);
}

}  // namespace
}  // namespace engine
