/*
 * Checks that the component removes its object after two seconds of game time and logs one line
 * when it does. Both tests watch the object through a Ref, which turns false once the object is
 * gone.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "world/self_destroy.h"

namespace world {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(SelfDestroy, TheObjectGoesTwoSecondsOfGameTimeAfterItStartsAndSaysSo) {
    engine::LogCapture log;
    engine::Scene scene;
    scene.runFrame(kFrame);  // the clock is not at 0 when the effect appears
    engine::SceneObject& effect = scene.createObject("Smoke");
    effect.add<SelfDestroy>();
    const engine::Ref<engine::SceneObject> handle(effect);
    const double started = scene.clock().gameTime();
    while (scene.clock().gameTime() < started + 1.95) scene.runFrame(kFrame);
    EXPECT_TRUE(handle);
    EXPECT_FALSE(log.contains(engine::LogLevel::Info, "Destroyed"));
    // The loop ended between 1.95 and about 1.97 s after the start. Six more frames add 0.1 s and
    // cross the two seconds.
    for (int i = 0; i < 6; ++i) scene.runFrame(kFrame);
    EXPECT_FALSE(handle);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Destroyed");
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
}

TEST(SelfDestroy, AtGameSpeedZeroTheObjectStays) {
    engine::Scene scene;
    engine::SceneObject& effect = scene.createObject("Spark");
    effect.add<SelfDestroy>();
    const engine::Ref<engine::SceneObject> handle(effect);
    scene.runFrame(kFrame);
    scene.clock().setSpeed(0);
    // Ten seconds' worth of frames pass with the clock stopped. Afterwards 125 frames, with the
    // one before the stop, make 2.1 s.
    for (int i = 0; i < 600; ++i) scene.runFrame(kFrame);
    EXPECT_TRUE(handle);
    scene.clock().setSpeed(1);
    for (int i = 0; i < 125; ++i) scene.runFrame(kFrame);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace world
