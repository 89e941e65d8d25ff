/*
 * Runs coroutine routines inside a real scene, one fixed 1/60 s frame at a time, and checks in
 * which frame a wait ends and what becomes of a routine that is stopped. The test component offers
 * routines that write name@frame marks to a trace or keep counting locals in their coroutine
 * frames, so a test sees when a step ran and whether its locals were destroyed. A test starts a
 * routine through the component, advances the scene, then compares the trace, the count of live
 * locals and the scene's own routine count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Runner : Component {
    std::vector<std::string> trace;
    int guards = 0;  // live locals inside routine frames: shows that stopped frames are unwound

    struct Guard {
        int* count;
        explicit Guard(int* c) : count(c) { ++*count; }
        ~Guard() { --*count; }
    };

    // Before the first runFrame the frame number is 0, so a routine started on a fresh scene marks
    // its first step with @0.
    void mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(time().frameNumber())); }

    Routine Waits() {
        Guard guard(&guards);
        mark("begin");
        co_await NextFrame{};
        mark("next");
        co_await WaitSeconds{0.5};
        mark("half");
        co_await EndOfFrame{};
        mark("end");
    }
    Routine Inner() {
        mark("inner");
        co_await WaitSeconds{0.1};
        mark("innerDone");
    }
    Routine Outer() {
        co_await Inner();
        mark("outer");
    }
    Routine Forever() {
        Guard guard(&guards);
        // Has no end of its own, so a guard count back at 0 can only mean that the frame was
        // destroyed from outside.
        for (;;) co_await NextFrame{};
    }
    Routine Throws() {
        // The wait comes first so that the exception leaves a resumed step inside runFrame, not
        // the start call.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    Scene scene;
    // Must stay below scene: members are built in declaration order and this initialiser uses it.
    Runner& runner = scene.createObject("runner").add<Runner>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenEachWaitResumesInALaterFrame) {
    scene.runFrame(kFrame);  // frame 1
    runner.startRoutine(runner.Waits());
    EXPECT_EQ(runner.trace, std::vector<std::string>{"begin@1"}) << "first step runs inside the start call";
    frames(40);
    // Next frame: 2. Half a second after frame 2 (t = 2/60) is t = 32/60: frame 32; its end-of-frame wait
    // resumes in that same frame.
    EXPECT_EQ(runner.trace, (std::vector<std::string>{"begin@1", "next@2", "half@32", "end@32"}));
    EXPECT_EQ(runner.guards, 0);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, GameSecondsStandStillAtSpeedZeroButNextFrameGoesOn) {
    runner.startRoutine(runner.Waits());
    scene.clock().setSpeed(0);
    // 120 frames are two seconds of real time, four times the wait, so only standing game time can
    // hold the routine back.
    frames(120);
    EXPECT_EQ(runner.trace.size(), 2u) << "begin and next; the half-second wait never ends at speed 0";
    scene.clock().setSpeed(1);
    // Thirty frames of 1/60 s make up the half second; the extra one leaves room for rounding.
    frames(31);
    EXPECT_EQ(runner.trace.size(), 4u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    runner.startRoutine(runner.Outer());
    EXPECT_EQ(runner.trace, std::vector<std::string>{"inner@0"});
    frames(10);
    ASSERT_EQ(runner.trace.size(), 3u);
    EXPECT_EQ(runner.trace[1].substr(0, 9), "innerDone");
    EXPECT_EQ(runner.trace[2].substr(0, 5), "outer");
    // The frame number follows the @: it starts at index 10 behind the nine letters of innerDone
    // and at 6 behind the five of outer.
    EXPECT_EQ(runner.trace[1].substr(10), runner.trace[2].substr(6)) << "the outer goes on in the same frame";
}

TEST_F(RoutineTest, StoppingANestUnwindsTheInnerRoutineToo) {
    struct Nest : Component {
        int live = 0;
        Routine Inner() {
            Runner::Guard guard(&live);
            co_await WaitSeconds{10};
        }
        Routine Outer() {
            Runner::Guard guard(&live);
            co_await Inner();
        }
    };
    auto& nest = scene.createObject("nest").add<Nest>();
    const RoutineId id = nest.startRoutine(nest.Outer());
    frames(3);
    // Both coroutine frames are suspended here: Outer on Inner, and Inner on its ten-second wait.
    EXPECT_EQ(nest.live, 2);
    // The id is the outer routine's, yet both guards must be gone when this call returns, with no
    // further frame.
    nest.stopRoutine(id);
    EXPECT_EQ(nest.live, 0);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, StopsWhenTheObjectIsDeactivatedOrDestroyed) {
    runner.startRoutine(runner.Forever());
    runner.startRoutine(runner.Forever());
    EXPECT_EQ(runner.guards, 2);
    runner.object().setActive(false);
    EXPECT_EQ(runner.guards, 0) << "frames unwound at once";
    EXPECT_EQ(scene.routines().count(), 0u);

    // Needed before the next start, since an inactive object refuses routines.
    runner.object().setActive(true);
    runner.startRoutine(runner.Forever());
    frames(2);
    scene.destroy(runner.object());
    // The count is read after one more frame, so the test does not demand that destroy ends the
    // routine at once.
    frames(1);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    runner.startRoutine(runner.Forever());
    runner.setEnabled(false);
    frames(3);
    EXPECT_EQ(scene.routines().count(), 1u);
}

TEST_F(RoutineTest, StopByNameAndByIdAndTwoOfTheSameName) {
    const RoutineId first = runner.startRoutine(runner.Forever(), "Banner");
    runner.startRoutine(runner.Forever(), "Banner");
    runner.startRoutine(runner.Forever(), "Other");
    EXPECT_EQ(scene.routines().count(), 3u);
    // The id picks one of the two Banner routines (3 to 2), the name then takes the other (2 to
    // 1), and Other is left for the last call.
    runner.stopRoutine(first);
    EXPECT_EQ(scene.routines().count(), 2u);
    runner.stopRoutines("Banner");
    EXPECT_EQ(scene.routines().count(), 1u);
    runner.stopAllRoutines();
    EXPECT_EQ(runner.guards, 0);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObject) {
    LogCapture log;
    runner.object().setActive(false);
    EXPECT_FALSE(runner.startRoutine(runner.Waits()));
    // Waits() is called before startRoutine can refuse, so an empty trace also shows that calling
    // a routine function runs none of its body.
    EXPECT_TRUE(runner.trace.empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "inactive"));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    struct SelfHider : Component {
        int after = 0;
        Routine Hide() {
            co_await NextFrame{};
            object().setActive(false);
            ++after;  // the rest of this step still runs; the routine ends at its next wait
            co_await NextFrame{};
            ++after;
        }
    };
    auto& hider = scene.createObject("hider").add<SelfHider>();
    hider.startRoutine(hider.Hide());
    // The object is hidden in the first frame; a routine that survived would reach the second
    // increment in the next.
    frames(3);
    EXPECT_EQ(hider.after, 1);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, UncaughtExceptionEndsTheRoutineWithAnError) {
    LogCapture log;
    runner.startRoutine(runner.Throws());
    frames(2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST_F(RoutineTest, WaitUntilResumesWhenTheConditionHolds) {
    bool ready = false;
    struct Waiter : Component {
        bool* ready;
        bool done = false;
        Routine Run() {
            co_await WaitUntil{[this] { return *ready; }};
            done = true;
        }
    };
    auto& w = scene.createObject("w").add<Waiter>();
    // Must be set before the start, because the wait's condition reads through this pointer.
    w.ready = &ready;
    w.startRoutine(w.Run());
    frames(5);
    EXPECT_FALSE(w.done);
    ready = true;
    frames(1);
    EXPECT_TRUE(w.done);
}

}  // namespace
}  // namespace engine
