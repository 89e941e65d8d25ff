// The scene calls frame and physics-step hooks only on components whose class overrides them, from
// lists kept in creation order, with the rules of enabling, hiding, destroying and creating during a
// pass unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

constexpr double kFrame = 1.0 / 60.0;  // one frame, no physics step (steps are 0.02 s)

// Overrides a hook that has no bit in the mask, so overriding something in Component is not enough
// to be listed.
struct NoHooks : Component {
    void onCreate() override {}
};
struct FrameOnly : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
};
struct PhysicsOnly : Component {
    void onPhysicsStep() override {}
};
struct BothHooks : Component {
    void onFrame() override {}
    void onPhysicsStep() override {}
};
// Declares nothing itself; the override comes from its base and must still count, or such a
// component would silently get no frames.
struct InheritsFrame : FrameOnly {};
// The override is private while the counter is public, so a test can see that the hook ran without
// being able to name it.
class PrivateFrame : public Component {
  public:
    int frames = 0;

  private:
    void onFrame() override { ++frames; }
};
// Brings the base's onFrame into the class by name without overriding it. Detection that only
// looked for the name in the class would list it for nothing.
struct UsesBaseFrame : Component {
    using Component::onFrame;
};

// These run at compile time, so a wrong mask stops the build before a test can run.
static_assert(Component::hooksOf<NoHooks>() == 0);
static_assert(Component::hooksOf<FrameOnly>() == Component::kFrameHook);
static_assert(Component::hooksOf<PhysicsOnly>() == Component::kPhysicsStepHook);
static_assert(Component::hooksOf<BothHooks>() == (Component::kFrameHook | Component::kPhysicsStepHook));
static_assert(Component::hooksOf<InheritsFrame>() == Component::kFrameHook);
static_assert(Component::hooksOf<PrivateFrame>() == Component::kFrameHook);  // out of reach: counted
static_assert(Component::hooksOf<UsesBaseFrame>() == 0);

// Either visibility hook alone is enough to set the one shared visibility bit.
struct SeenOnly : Component {
    void onSeen() override {}
};
struct UnseenOnly : Component {
    void onUnseen() override {}
};
static_assert(Component::hooksOf<SeenOnly>() == Component::kVisibilityHook);
static_assert(Component::hooksOf<UnseenOnly>() == Component::kVisibilityHook);

TEST(HookLists, VisibilityListenersAreListedInCreationOrderUntilDestroyed) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    o.add<FrameOnly>();
    auto& seen = o.add<SeenOnly>();
    SceneObject& hidden = scene.createObject("hidden");
    hidden.setActive(false);
    auto& unseen = hidden.add<UnseenOnly>();  // listed though its object is inactive
    EXPECT_EQ(scene.visibilityListeners(), (std::vector<Component*>{&seen, &unseen}));
    EXPECT_TRUE(seen.listensForVisibility());

    // The version lets a holder of an earlier copy of the list notice that it changed, which
    // matters because the copied pointers may now dangle.
    const auto version = scene.visibilityListenersVersion();
    scene.destroyNow(seen);
    EXPECT_NE(scene.visibilityListenersVersion(), version);
    std::vector<Component*> left;
    // A destroyed listener may leave a null in its place, so a reader of the list has to skip
    // nulls.
    for (Component* c : scene.visibilityListeners())
        if (c) left.push_back(c);
    EXPECT_EQ(left, std::vector<Component*>{&unseen});
}

// Backs the compile-time masks with real calls: two frames must reach both the inherited and the
// private override exactly twice.
TEST(HookLists, OverridesAreCalledWhereverTheyAreDeclared) {
    Scene scene;
    SceneObject& o = scene.createObject("o");
    auto& inherited = o.add<InheritsFrame>();
    auto& hidden = o.add<PrivateFrame>();
    o.add<NoHooks>();
    scene.runFrame(kFrame);
    scene.runFrame(kFrame);
    EXPECT_EQ(inherited.frames, 2);
    EXPECT_EQ(hidden.frames, 2);
}

// Journals its frame and physics-step hooks only when its class has them: a frame-only and a
// physics-only recorder.
struct FrameRecorder : Component {
    // Not owned: the journal has to outlive the component. The tests declare it before the scene,
    // so it is destroyed after it.
    Journal* journal;
    std::string label;
    FrameRecorder(Journal& j, std::string l) : journal(&j), label(std::move(l)) {}
    void onFrame() override { journal->add(label, "frame"); }
};
struct PhysicsRecorder : Component {
    Journal* journal;
    std::string label;
    PhysicsRecorder(Journal& j, std::string l) : journal(&j), label(std::move(l)) {}
    void onPhysicsStep() override { journal->add(label, "physics"); }
};

// Creation order means the order in which components were added, across the whole scene. Neither
// the age of an object nor its place in the hierarchy changes it.
TEST(HookLists, EachHookRunsInCreationOrderAcrossObjectsAndDestroys) {
    Journal journal;
    Scene scene;
    SceneObject& a = scene.createObject("a");
    SceneObject& b = scene.createObject("b");
    a.add<FrameRecorder>(journal, "a1");
    b.add<NoHooks>();
    b.add<PhysicsRecorder>(journal, "b1");
    b.add<FrameRecorder>(journal, "b2");
    a.add<PhysicsRecorder>(journal, "a2");  // later on an earlier object: after b's
    SceneObject& child = scene.createObject("c", &a.transform());
    // Sits in both lists but writes nothing, so it checks that a silent neighbour does not disturb
    // the order of the others.
    child.add<BothHooks>();
    child.add<FrameRecorder>(journal, "c1");
    scene.runFrame(0.02);  // one physics step, then the frame hooks
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"b1.physics", "a2.physics", "a1.frame", "b2.frame", "c1.frame"}));

    // Enough destroys and creations that the lists are squeezed: order still follows creation.
    std::vector<SceneObject*> fillers;
    // Placed between c1 and d1 in the frame list, so destroying them leaves a long gap that d1 has
    // to cross without changing its rank.
    for (int i = 0; i < 40; ++i) {
        SceneObject& f = scene.createObject("filler");
        f.add<FrameOnly>();
        fillers.push_back(&f);
    }
    scene.createObject("d").add<FrameRecorder>(journal, "d1");
    // These destroys are deferred: the objects go at the end of the next frame, so b2 is still
    // there during it.
    scene.destroy(b);
    for (SceneObject* f : fillers) scene.destroy(*f);
    scene.runFrame(kFrame);
    scene.createObject("e").add<FrameRecorder>(journal, "e1");
    // a is the oldest object, yet a3 is the newest component, so it is expected last, after e1.
    a.add<FrameRecorder>(journal, "a3");
    // Drops what the frame with b still in it wrote; only the frame after the removals is
    // compared.
    journal.entries.clear();
    scene.runFrame(kFrame);
    // Filtered to frame entries because a2 is still alive and would add a physics entry if a step
    // fell into this frame.
    EXPECT_EQ(journal.only("frame"),
              (std::vector<std::string>{"a1.frame", "c1.frame", "d1.frame", "e1.frame", "a3.frame"}));
    EXPECT_EQ(scene.find("b"), nullptr);
}

// What an earlier component's frame hook does to a later one, and whether the later one's frame hook
// still runs in that frame and in the next.
struct MidPassCase {
    const char* name;
    // Both flags are applied after the first frame, so the target has already started and showing
    // or enabling it brings no second start.
    bool targetStartsDisabled;
    bool targetStartsHidden;
    std::function<void(Scene&, SceneObject& target, Component& targetComponent, Journal&)> act;
    // Compared whole and in order, so enable, disable and destroy entries count as much as the
    // frame ones.
    std::vector<std::string> thisFrame;  // the target's journal entries of the frame of the act
    std::vector<std::string> nextFrame;
};

class MidPass : public ::testing::TestWithParam<MidPassCase> {};

struct Actor : Component {
    std::function<void()> act;
    void onFrame() override {
        // The exchange empties act before the call, so it runs in one frame only. The returned
        // temporary keeps the function alive until the call ends.
        if (act) std::exchange(act, nullptr)();
    }
};

// Three objects are created in the order before, actor, target, so the actor's hook acts when the
// first has already run in this pass and the target has not. Each case then compares the target's
// entries for that frame and the following one.
TEST_P(MidPass, KeepsTheRulesOfAPass) {
    const MidPassCase& c = GetParam();
    Journal journal;
    // Physics entries would mix into the exact lists below, depending on how steps fall across the
    // frames.
    journal.recordPhysics = false;
    Scene scene;
    SceneObject& before = scene.createObject("before");
    before.add<Recorder>(journal, "before");
    Actor& actor = scene.createObject("actor").add<Actor>();
    SceneObject& target = scene.createObject("target");
    Recorder& recorder = target.add<Recorder>(journal, "target");
    scene.runFrame(kFrame);  // everything has started
    if (c.targetStartsDisabled) recorder.setEnabled(false);
    if (c.targetStartsHidden) target.setActive(false);
    // Also drops the disable entry written when the target is set up as disabled or hidden.
    journal.entries.clear();

    // Captures locals by reference, which holds because the function runs inside the next
    // runFrame. Afterwards the target may be destroyed, so from there on only the journal is read.
    actor.act = [&] { c.act(scene, target, recorder, journal); };
    scene.runFrame(kFrame);
    std::vector<std::string> thisFrame;
    for (const std::string& e : journal.entries) {
        if (e.rfind("before.", 0) != 0) thisFrame.push_back(e);
    }
    EXPECT_EQ(thisFrame, c.thisFrame);
    EXPECT_EQ(journal.only("frame").front(), "before.frame");  // an earlier one ran once, first
    journal.entries.clear();
    scene.runFrame(kFrame);
    std::vector<std::string> nextFrame;
    for (const std::string& e : journal.entries) {
        if (e.rfind("before.", 0) != 0) nextFrame.push_back(e);
    }
    EXPECT_EQ(nextFrame, c.nextFrame);
}

// Disabling, hiding or destroying at once takes away the target's turn in the same pass, while a
// deferred destroy still lets it run and then disables and destroys it. Enabling or showing gives
// it a turn in the same pass. A component created mid-pass gets create and enable at once, but its
// start and first frame wait for the next frame, where the start comes before all frame hooks. The
// names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Rules, MidPass,
    ::testing::Values(MidPassCase{"Nothing",
                                  false,
                                  false,
                                  [](Scene&, SceneObject&, Component&, Journal&) {},
                                  {"target.frame"},
                                  {"target.frame"}},
                      MidPassCase{"Disable",
                                  false,
                                  false,
                                  [](Scene&, SceneObject&, Component& t, Journal&) { t.setEnabled(false); },
                                  {"target.disable"},
                                  {}},
                      MidPassCase{"Hide",
                                  false,
                                  false,
                                  [](Scene&, SceneObject& o, Component&, Journal&) { o.setActive(false); },
                                  {"target.disable"},
                                  {}},
                      MidPassCase{"EnableAStartedOne",
                                  true,
                                  false,
                                  [](Scene&, SceneObject&, Component& t, Journal&) { t.setEnabled(true); },
                                  {"target.enable", "target.frame"},
                                  {"target.frame"}},
                      MidPassCase{"ShowAStartedOne",
                                  false,
                                  true,
                                  [](Scene&, SceneObject& o, Component&, Journal&) { o.setActive(true); },
                                  {"target.enable", "target.frame"},
                                  {"target.frame"}},
                      MidPassCase{"DestroyAtTheEndOfTheFrame",
                                  false,
                                  false,
                                  [](Scene& s, SceneObject& o, Component&, Journal&) { s.destroy(o); },
                                  {"target.frame", "target.disable", "target.destroy"},
                                  {}},
                      MidPassCase{"DestroyObjectNow",
                                  false,
                                  false,
                                  [](Scene& s, SceneObject& o, Component&, Journal&) { s.destroyNow(o); },
                                  {"target.disable", "target.destroy"},
                                  {}},
                      MidPassCase{"DestroyComponentNow",
                                  false,
                                  false,
                                  [](Scene& s, SceneObject&, Component& t, Journal&) { s.destroyNow(t); },
                                  {"target.disable", "target.destroy"},
                                  {}},
                      MidPassCase{
                          "CreateOne",
                          false,
                          false,
                          [](Scene&, SceneObject& o, Component&, Journal& j) { o.add<Recorder>(j, "new"); },
                          {"new.create", "new.enable", "target.frame"},
                          {"new.start", "target.frame", "new.frame"}}),
    [](const ::testing::TestParamInfo<MidPassCase>& info) { return std::string(info.param.name); });

// The actor comes first in the list and destroys 0, 2, 4, 6 and 8 before any of them has had its
// turn. If the list closed its gaps at once, 1 would slide into the place of 0 and the pass could
// step over it.
TEST(HookLists, DestroyingManyDuringAPassSkipsThemAndKeepsTheRest) {
    Journal journal;
    journal.recordPhysics = false;
    Scene scene;
    Actor& actor = scene.createObject("actor").add<Actor>();
    std::vector<SceneObject*> others;
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = scene.createObject("other");
        o.add<FrameRecorder>(journal, std::to_string(i));
        others.push_back(&o);
    }
    scene.runFrame(kFrame);
    journal.entries.clear();
    // Every even one goes at once, mid-pass; the lists keep their places until the pass is over.
    actor.act = [&] {
        // The even pointers in others dangle after this loop and are not used again.
        for (int i = 0; i < 10; i += 2) scene.destroyNow(*others[static_cast<std::size_t>(i)]);
    };
    scene.runFrame(kFrame);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"1.frame", "3.frame", "5.frame", "7.frame", "9.frame"}));
    journal.entries.clear();
    // A second frame checks that the survivors keep their order and run once each after the pass
    // with the removals has ended.
    scene.runFrame(kFrame);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"1.frame", "3.frame", "5.frame", "7.frame", "9.frame"}));
}

}  // namespace
}  // namespace engine
