/*
 * Drives whole frames of chosen length through a Scene and checks what ran, in what order and how
 * often. Hooks write to a shared Journal or to counters in a probe, and tests clear the journal to
 * look at one frame alone. Physics advances in fixed steps of 0.02 s of game time while frame
 * hooks run once a frame, so the expected step counts follow by division.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_system.h"
#include "engine/core/scene.h"
#include "recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

constexpr double kFrame = 1.0 / 60.0;

// A system that journals its phases, standing in for input, physics and the renderer.
class PhaseSystem : public FrameSystem {
  public:
    explicit PhaseSystem(Journal& journal) : journal_(journal) {}
    void pollInput() override { journal_.add("system", "input"); }
    void physicsStep(float seconds) override {
        EXPECT_FLOAT_EQ(seconds, 0.02f);
        journal_.add("system", "step");
    }
    void afterPhysicsStep() override { journal_.add("system", "reports"); }
    void render() override { journal_.add("system", "render"); }

  private:
    Journal& journal_;
};

// Schedules a call, a routine and an end-of-frame wait, and destroys an object, all during its frame hook.
class PhaseProbe : public Component {
  public:
    PhaseProbe(Journal& journal, SceneObject* victim) : journal_(journal), victim_(victim) {}
    void onFrame() override {
        // Acts in the first frame only; otherwise the second frame would schedule everything again
        // and ask to destroy a victim that is already gone.
        if (done_) return;
        done_ = true;
        journal_.add("probe", "frame");
        // A delay of 0 does not mean at once: the call waits until the frame hooks are over, but
        // still runs in the same frame.
        callLater("Later", 0, [this] { journal_.add("probe", "call"); });
        startRoutine(Body());
        if (victim_) scene().destroy(*victim_);
    }
    // Suspends twice, so its two entries land in different frames: "endOfFrame" in the frame that
    // started it, "routine" in the one after.
    Routine Body() {
        co_await EndOfFrame{};
        journal_.add("probe", "endOfFrame");
        co_await NextFrame{};
        journal_.add("probe", "routine");
    }

  private:
    Journal& journal_;
    SceneObject* victim_;
    bool done_ = false;
};

TEST(FrameLoop, RunsPhasesInOrder) {
    Journal journal;
    Scene scene;
    scene.addSystem(std::make_unique<PhaseSystem>(journal));
    // Created before the probe, so its frame hook has already run when the probe asks for its
    // destruction. The victim then lives on until the destroys near the end of the frame.
    SceneObject& victim = scene.createObject("victim");
    victim.add<Recorder>(journal, "victim");
    scene.createObject("probe").add<PhaseProbe>(journal, &victim);
    // Drops the create and enable entries made while setting up.
    journal.entries.clear();

    scene.runFrame(0.02);  // exactly one physics step
    const std::vector<std::string> expected = {
        "system.input",                    // 1. input
        "system.step",                     // 2. the physics world steps,
        "victim.start", "victim.physics",  //    then the hooks (a component starts before its first
                                           //    hook),
        "system.reports",                  //    then the contact reports of the step
        "victim.frame", "probe.frame",     // 3. frame hooks in creation order
        "probe.call",                      // 4. delayed calls, routines, end-of-frame waits
        "probe.endOfFrame", "victim.disable", "victim.destroy",  // 5. destroys, then render
        "system.render"};
    EXPECT_EQ(journal.entries, expected);

    journal.entries.clear();
    // A frame of zero length brings no game time, yet the routine waiting for the next frame still
    // resumes.
    scene.runFrame(0.0);
    EXPECT_EQ(journal.only("routine"), std::vector<std::string>{"probe.routine"});
}

TEST(FrameLoop, PhysicsStepsFollowGameTime) {
    Journal journal;
    Scene scene;
    scene.createObject("r").add<Recorder>(journal, "r");
    for (int i = 0; i < 60; ++i) scene.runFrame(kFrame);
    EXPECT_EQ(journal.only("physics").size(), 50u);  // 1 s of game time in 0.02 s steps
    EXPECT_EQ(journal.only("frame").size(), 60u);
    EXPECT_NEAR(scene.clock().gameTime(), 1.0, 1e-9);

    journal.entries.clear();
    // Sixty frames are 1 s of real time but 0.5 s of game time at half speed: 0.5 / 0.02 = 25
    // steps, and the clock goes from 1.0 to 1.5.
    scene.clock().setSpeed(0.5f);
    for (int i = 0; i < 60; ++i) scene.runFrame(kFrame);
    EXPECT_EQ(journal.only("physics").size(), 25u);
    EXPECT_NEAR(scene.clock().gameTime(), 1.5, 1e-9);
}

// Reads the clock from inside the hooks, where game code reads it.
class DeltaProbe : public Component {
  public:
    // -1 is a value no test expects, so a hook that did not run cannot pass for one that read a
    // delta of 0.
    float frameDelta = -1, stepDelta = -1;
    int frames = 0, steps = 0;
    void onFrame() override {
        frameDelta = time().delta();
        ++frames;
    }
    void onPhysicsStep() override {
        stepDelta = time().delta();
        ++steps;
    }
};

TEST(FrameLoop, GameSpeedZeroStopsTimeButNotFrames) {
    Scene scene;
    auto& probe = scene.createObject("p").add<DeltaProbe>();
    scene.runFrame(0.02);
    EXPECT_FLOAT_EQ(probe.stepDelta, 0.02f);
    EXPECT_FLOAT_EQ(probe.frameDelta, 0.02f);

    // Frame hooks keep running at speed 0 and read a delta of 0, so code that divides by the delta
    // must allow for that. Real time goes on and passes game time.
    scene.clock().setSpeed(0);
    const int stepsBefore = probe.steps;
    const int framesBefore = probe.frames;
    const double gameTime = scene.clock().gameTime();
    for (int i = 0; i < 30; ++i) scene.runFrame(kFrame);
    EXPECT_EQ(probe.steps, stepsBefore);
    EXPECT_EQ(probe.frames, framesBefore + 30);
    EXPECT_EQ(probe.frameDelta, 0.0f);
    EXPECT_EQ(scene.clock().gameTime(), gameTime);
    EXPECT_GT(scene.clock().realTime(), gameTime);
}

TEST(FrameLoop, RefusesBadSpeedAndCapsLongFrames) {
    Scene scene;
    auto& probe = scene.createObject("p").add<DeltaProbe>();
    scene.clock().setSpeed(-1);
    EXPECT_EQ(scene.clock().speed(), 1.0f);
    scene.runFrame(5.0);  // a stall: cut to the longest frame we accept
    EXPECT_NEAR(scene.clock().gameTime(), Clock::kMaxFrameTime, 1e-9);
    EXPECT_EQ(probe.steps, 16);  // floor(0.333 / 0.02)
    // At speed 100 a frame of 1/60 s asks for 1.67 s of game time, about 83 steps, which is over
    // the cap. The cap itself must be at least 16, since the stall above ran 16 steps in one
    // frame.
    scene.clock().setSpeed(100);
    scene.runFrame(kFrame);
    EXPECT_EQ(probe.steps, 16 + Scene::kMaxPhysicsStepsPerFrame);
    scene.runFrame(0);  // the backlog was dropped, not carried into later frames
    EXPECT_EQ(probe.steps, 16 + Scene::kMaxPhysicsStepsPerFrame);
}

TEST(FrameLoop, ComponentsAddedDuringAFrameStartBeforeTheirFirstHook) {
    Journal journal;
    // Two frames add up to 0.033 s, enough for a physics step, whose entry would get in among the
    // ones compared here.
    journal.recordPhysics = false;
    Scene scene;
    struct Spawner : Component {
        Journal* journal;
        int frames = 0;
        explicit Spawner(Journal& j) : journal(&j) {}
        void onFrame() override {
            if (frames++ == 0) object().scene().createObject("late").add<Recorder>(*journal, "late");
        }
    };
    scene.createObject("spawner").add<Spawner>(journal);
    scene.runFrame(kFrame);
    // Creation and enabling happen inside add(), while start waits for the next frame. The
    // newcomer gets no frame hook in the frame that made it.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"late.create", "late.enable"}));
    scene.runFrame(kFrame);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"late.create", "late.enable", "late.start", "late.frame"}));
}

TEST(FrameLoop, LoadRebuildsTheSceneAndKeepsSurvivors) {
    Journal journal;
    Scene scene;
    int builds = 0;
    scene.setLoader([&](Scene& s) {
        ++builds;
        // The build number in the label tells the two levels apart, so the last check can show
        // that the first one was destroyed and not its replacement.
        s.createObject("level").add<Recorder>(journal, "level" + std::to_string(builds));
    });
    scene.load();
    SceneObject& keeper = scene.createObject("keeper");
    scene.keepAcrossLoads(keeper);
    Ref<SceneObject> level(scene.find("level"));
    scene.runFrame(kFrame);
    scene.requestLoad();
    EXPECT_TRUE(level) << "a load happens at the end of the frame";
    scene.runFrame(kFrame);
    EXPECT_FALSE(level);
    EXPECT_TRUE(Ref<SceneObject>(keeper));
    ASSERT_NE(scene.find("level"), nullptr);
    // One build comes from load(), which builds at once, and one from requestLoad(), which waits
    // for the end of the frame.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(journal.only("destroy"), std::vector<std::string>{"level1.destroy"});
}

}  // namespace
}  // namespace engine
