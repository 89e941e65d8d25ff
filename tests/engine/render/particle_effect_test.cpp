/*
 * Checks when particle effects play, without simulating a particle. Play and stop calls travel
 * down the object tree, scene frames advance the played time, and hiding an object stops the
 * effects beneath it. Most tests share a tree of four effects that has already been through scene
 * start with play-on-start off, so each begins with nothing playing; the last test uses a fresh
 * scene to check the start itself.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/scene.h"
#include "engine/render/particle_effect.h"

namespace engine {
namespace {

constexpr double kFrame = 0.25;  // seconds; exact in binary, so durations end on a known frame

// An exhaust: the pipe's effect with smoke and sparks below it, and a hidden flame effect.
class Exhaust : public ::testing::Test {
  protected:
    // The tree is pipe > smoke > sparks, with flame directly below pipe, so sparks tests reach
    // through two levels and flame tests an inactive branch.
    Exhaust() {
        SceneObject& pipeObject = scene.createObject("pipe");
        pipe = &pipeObject.add<ParticleEffect>();
        SceneObject& smokeObject = scene.createObject("smoke", &pipeObject.transform());
        smoke = &smokeObject.add<ParticleEffect>();
        SceneObject& sparksObject = scene.createObject("sparks", &smokeObject.transform());
        sparks = &sparksObject.add<ParticleEffect>();
        SceneObject& flameObject = scene.createObject("flame", &pipeObject.transform());
        flame = &flameObject.add<ParticleEffect>();
        flameObject.setActive(false);
        // Must come before the first frame, because scene start plays the effects that have this
        // flag set.
        for (ParticleEffect* e : {pipe, smoke, sparks, flame}) e->playOnStart = false;
        scene.runFrame(kFrame);
    }

    std::array<bool, 4> playing() const {
        return {pipe->isPlaying(), smoke->isPlaying(), sparks->isPlaying(), flame->isPlaying()};
    }

    Scene scene;
    ParticleEffect* pipe = nullptr;
    ParticleEffect* smoke = nullptr;
    ParticleEffect* sparks = nullptr;
    ParticleEffect* flame = nullptr;
};

using Playing = std::array<bool, 4>;  // pipe, smoke, sparks, flame

TEST_F(Exhaust, PlayAndStopReachTheActiveSubtreeWhenAskedTo) {
    pipe->play(false);
    EXPECT_EQ(playing(), (Playing{true, false, false, false}));

    pipe->play();
    EXPECT_EQ(playing(), (Playing{true, true, true, false})) << "the hidden flame does not start";

    // With false the call stops at smoke itself, so the sparks below it go on.
    smoke->stop(false);
    EXPECT_EQ(playing(), (Playing{true, false, true, false}));

    // Brings smoke back so that the whole active subtree is playing again before the pipe stops
    // it.
    smoke->play();
    pipe->stop();
    EXPECT_EQ(playing(), (Playing{false, false, false, false}));

    sparks->play();
    EXPECT_EQ(playing(), (Playing{false, false, true, false})) << "children only, never parents";
}

TEST_F(Exhaust, NonLoopingRunEndsAfterItsDurationOfGameTime) {
    smoke->looping = false;
    smoke->duration = 1;
    pipe->play();

    // Three frames of 0.25 s give 0.75 s, one frame short of the duration.
    for (int frame = 1; frame <= 3; ++frame) scene.runFrame(kFrame);
    EXPECT_TRUE(smoke->isPlaying()) << "0.75 s in";
    EXPECT_FLOAT_EQ(smoke->playedSeconds(), 0.75f);

    // Twenty frames would be 5 s at normal speed, far past the duration, so counting real time
    // would end the run here.
    scene.clock().setSpeed(0);
    for (int frame = 0; frame < 20; ++frame) scene.runFrame(kFrame);
    EXPECT_TRUE(smoke->isPlaying()) << "no game time passes while paused";

    scene.clock().setSpeed(1);
    // The fourth counted frame brings the time to exactly 1 s, and reaching the duration is enough
    // to end the run.
    scene.runFrame(kFrame);
    EXPECT_FALSE(smoke->isPlaying()) << "1 s in";
    EXPECT_TRUE(pipe->isPlaying()) << "a looping effect goes on";
    EXPECT_TRUE(sparks->isPlaying());

    smoke->play(false);
    EXPECT_TRUE(smoke->isPlaying()) << "a finished run plays again from the start";
    EXPECT_FLOAT_EQ(smoke->playedSeconds(), 0);
}

TEST_F(Exhaust, HidingStopsAndPlayOnStartPlaysWhenShownAgain) {
    pipe->play();
    // Set after scene start, so it has no effect until the object is shown again.
    sparks->playOnStart = true;
    pipe->object().setActive(false);
    EXPECT_EQ(playing(), (Playing{false, false, false, false}));
    pipe->play();
    EXPECT_EQ(playing(), (Playing{false, false, false, false})) << "an inactive effect does not start";

    // The pipe and smoke were playing before they were hidden, but that is not remembered: the
    // play-on-start flag alone decides what comes back.
    pipe->object().setActive(true);
    EXPECT_EQ(playing(), (Playing{false, false, true, false})) << "only the play-on-start effect resumes";
}

TEST(ParticleEffectStart, PlayOnStartBeginsAtTheFirstFrame) {
    Scene scene;
    auto& dust = scene.createObject("dust").add<ParticleEffect>();
    auto& rain = scene.createObject("rain").add<ParticleEffect>();
    rain.playOnStart = false;
    EXPECT_FALSE(dust.isPlaying()) << "waits for scene start";
    scene.runFrame(1.0 / 60);
    EXPECT_TRUE(dust.isPlaying());
    EXPECT_FALSE(rain.isPlaying());
}

}  // namespace
}  // namespace engine
