/*
 * Checks named delayed and repeating calls, and delayed destruction, against game time in a scene
 * stepped by 1/60 s frames. A test schedules calls on a component, runs a number of frames, then
 * looks at the recorded game times or counters. Calls belong to the component that made them, so
 * the same name on two components means two separate sets.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Ticker : Component {
    std::vector<double> calls;  // game time of each call
    void record() { calls.push_back(time().gameTime()); }
};

class SchedulerTest : public ::testing::Test {
  protected:
    Scene scene;
    Ticker& ticker = scene.createObject("ticker").add<Ticker>();
    void runSeconds(double seconds) {
        // Rounds because the division may land just under a whole number, and truncating would
        // then lose a frame. The result is a frame count, so at speed 0 the frames still run while
        // game time stands.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) scene.runFrame(kFrame);
    }
};

TEST_F(SchedulerTest, DelayedCallRunsInFirstFrameAtOrPastItsTime) {
    ticker.callLater("Timer_Start", 0.5, [&] { ticker.record(); });
    // This is 29 frames; the single frame below is the 30th and brings game time to 0.5.
    runSeconds(0.5 - kFrame);
    EXPECT_TRUE(ticker.calls.empty());
    EXPECT_TRUE(ticker.hasPendingCall("Timer_Start"));
    scene.runFrame(kFrame);
    ASSERT_EQ(ticker.calls.size(), 1u);
    EXPECT_NEAR(ticker.calls[0], 0.5, 1e-9);
    EXPECT_FALSE(ticker.hasPendingCall("Timer_Start"));
}

TEST_F(SchedulerTest, RepeatingCallFirstAfterDelayThenEveryPeriod) {
    // A one-second tick over two minutes: 120 ticks, the first one second in.
    ticker.callRepeating("Timer_Start", 1, 1, [&] { ticker.record(); });
    runSeconds(120);
    ASSERT_EQ(ticker.calls.size(), 120u);
    EXPECT_NEAR(ticker.calls.front(), 1.0, 1e-9);
    // After 7200 frames the last call must still sit on 120 s, so the period may not drift by a
    // little each time.
    EXPECT_NEAR(ticker.calls.back(), 120.0, 1e-9);
    runSeconds(1);
    EXPECT_EQ(ticker.calls.size(), 121u);
}

TEST_F(SchedulerTest, CancelByNameCancelsEveryCallOfThatNameOnly) {
    int a = 0, b = 0;
    ticker.callLater("LaterOff", 1, [&] { ++a; });
    // Both kinds of call share the name and the counter, so one cancel has to catch both to keep a
    // at 0.
    ticker.callRepeating("LaterOff", 0.5, 0.5, [&] { ++a; });
    ticker.callLater("MissionFail", 1, [&] { ++b; });
    auto& other = scene.createObject("other").add<Ticker>();
    int c = 0;
    other.callLater("LaterOff", 1, [&] { ++c; });
    ticker.cancelCalls("LaterOff");
    EXPECT_FALSE(ticker.hasPendingCall("LaterOff"));
    EXPECT_TRUE(other.hasPendingCall("LaterOff")) << "another component's calls are its own";
    runSeconds(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);
}

TEST_F(SchedulerTest, RepeatingCallMayCancelItselfAndStandsStillAtSpeedZero) {
    int ticks = 0;
    ticker.callRepeating("Tick", 0.1, 0.1, [&] {
        // Cancels from inside the running callback. Five seconds would hold about 50 ticks, so
        // exactly 3 shows that the cancel took hold.
        if (++ticks == 3) ticker.cancelCalls("Tick");
    });
    scene.clock().setSpeed(0);
    runSeconds(5);
    EXPECT_EQ(ticks, 0);
    scene.clock().setSpeed(1);
    runSeconds(5);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, CallsOfADestroyedComponentAreDropped) {
    int calls = 0;
    ticker.callLater("Later", 0.5, [&] { ++calls; });
    // The ticker reference must not be used after this; the check reads a local counter instead.
    scene.destroy(ticker.object());
    runSeconds(1);
    EXPECT_EQ(calls, 0);
}

TEST_F(SchedulerTest, BadPeriodIsAnErrorAndRunsOnce) {
    LogCapture log;
    int calls = 0;
    ticker.callRepeating("Broken", 0.1, 0, [&] { ++calls; });
    runSeconds(1);
    // One second has room for many repeats, so 1 means that the call ran after its delay and was
    // not repeated.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "needs a period above 0"));
}

TEST_F(SchedulerTest, SameMomentCallsRunInSchedulingOrder) {
    std::vector<int> order;
    // i is captured by value, since the loop variable is gone when the calls run.
    for (int i = 0; i < 5; ++i) ticker.callLater("Step", 0.25, [&order, i] { order.push_back(i); });
    runSeconds(0.5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SchedulerTest, DestroyAfterWaitsInGameTime) {
    SceneObject& spark = scene.createObject("spark");
    Ref<SceneObject> ref(spark);
    scene.destroyAfter(spark, 1.0);
    runSeconds(0.9);
    EXPECT_TRUE(ref);
    // 54 frames and then 12 make 1.1 s in total, stopping clear of the one-second mark on both
    // sides.
    runSeconds(0.2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine
