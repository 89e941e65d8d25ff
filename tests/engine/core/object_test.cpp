/*
 * Builds small scenes and checks what the engine does to objects and their components: copying
 * templates, hiding and showing, lookups, layers, transforms, and flushing start and destroy
 * hooks. Most hook checks attach recorders that append "label.hook" strings to a journal, run some
 * frames, and compare the journal with the expected order. Creation and enable hooks land in the
 * journal at once for an object that is shown, while start hooks wait for runFrame. A journal is
 * declared before its scene so that it outlives the recorders holding a reference to it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/expect_near.h"

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

using testing::expectNear;

// A component that reads a sibling made later in the same template: only works if creation hooks run
// after the whole tree is built.
struct WheelCounter : Component {
    // Starts at -1 so that a hook that never ran can be told from one that ran and found no
    // wheels.
    int wheelsSeenAtCreate = -1;
    void onCreate() override {
        wheelsSeenAtCreate = static_cast<int>(object().getAllInSubtree<Recorder>(true).size());
    }
};

TEST(Templates, CopyRunsCreationHooksBeforeReturningAndStartsLater) {
    Journal journal;
    Scene scene;
    ObjectTemplate car("Car", [&](SceneObject& root) {
        // Added before any wheel exists: a creation hook run straight from add would count 0 here
        // instead of 4.
        root.add<WheelCounter>();
        for (int i = 0; i < 4; ++i) {
            SceneObject& wheel = root.scene().createObject("Wheel" + std::to_string(i), &root.transform());
            // Wheels 0 and 1 go left, 2 and 3 right; even ones sit at the back, odd ones in front.
            // Wheel 0 is at (-1, 0, -1.5), the one checked below.
            wheel.transform().setLocalPosition({i < 2 ? -1.0f : 1.0f, 0, i % 2 ? 1.5f : -1.5f});
            wheel.add<Recorder>(journal, "wheel" + std::to_string(i));
        }
    });

    // The recipe runs during this call and captures the journal by reference, so the four creation
    // entries are there as soon as it returns.
    Ref<SceneObject> copy = scene.copy(car, {10, 0, 5}, angleAxis(90, kUp));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get<WheelCounter>()->wheelsSeenAtCreate, 4);
    EXPECT_EQ(journal.only("create").size(), 4u);
    EXPECT_TRUE(journal.only("start").empty()) << "scene start waits for the frame";
    // The wheels are placed by the copy's pose: local (-1, 0, -1.5) turned 90 degrees right.
    expectNear(copy->transform().child(0)->position(), {10 - 1.5f, 0, 5 + 1.0f});

    Ref<SceneObject> second = scene.copy(car, {0, 0, 0}, identityRotation());
    EXPECT_NE(second.get(), copy.get()) << "each copy is a fresh tree";
    scene.runFrame(1.0 / 60);
    // Neither copy has started before this frame, so the one frame starts both: 2 copies of 4
    // wheels.
    EXPECT_EQ(journal.only("start").size(), 8u);
}

TEST(Templates, EmptyTemplateIsRefusedWithAnError) {
    LogCapture log;
    Scene scene;
    EXPECT_FALSE(scene.copy(ObjectTemplate{}, {0, 0, 0}, identityRotation()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no recipe"));
    // A refused copy must not leave a bare root object behind in the scene.
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Activation, HidingAndShowingRaisesHooksAndFollowsTheHierarchy) {
    Journal journal;
    // Physics entries would mix into the exact lists compared below.
    journal.recordPhysics = false;
    Scene scene;
    SceneObject& panel = scene.createObject("panel");
    SceneObject& button = scene.createObject("button", &panel.transform());
    button.add<Recorder>(journal, "button");
    scene.runFrame(1.0 / 60);
    // Drops the create, enable, start and first frame entries, so that the lists below hold just
    // what the toggling causes.
    journal.entries.clear();

    panel.setActive(false);
    // The button's own flag is untouched by its parent; the state in the tree combines the two.
    EXPECT_TRUE(button.activeOwn());
    EXPECT_FALSE(button.activeInTree());
    // Runs while the button is hidden and must add nothing. A frame hook here would show up as an
    // extra "button.frame" between disable and enable.
    scene.runFrame(1.0 / 60);
    panel.setActive(true);
    scene.runFrame(1.0 / 60);
    // There is no second "button.start": showing an object again raises enable, but its start has
    // already been spent.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"button.disable", "button.enable", "button.frame"}));

    // Reparenting under a hidden object hides it too.
    SceneObject& hidden = scene.createObject("hidden");
    hidden.setActive(false);
    journal.entries.clear();
    // The disable hook is raised inside setParent itself; no frame runs before the check.
    button.transform().setParent(&hidden.transform());
    EXPECT_FALSE(button.activeInTree());
    EXPECT_EQ(journal.entries, std::vector<std::string>{"button.disable"});
}

TEST(Activation, ObjectsBuiltHiddenAreCreatedWhenFirstShown) {
    Journal journal;
    Scene scene;
    SceneObject& panel = scene.createObject("panel");
    // Hidden before the component is added, so that add finds an inactive object and has to put
    // the creation hook off.
    panel.setActive(false);
    panel.add<Recorder>(journal, "panel");
    scene.runFrame(1.0 / 60);
    EXPECT_TRUE(journal.entries.empty());
    panel.setActive(true);
    // Both hooks come from the setActive call, create before enable, without waiting for a frame.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"panel.create", "panel.enable"}));
}

TEST(Activation, DisabledComponentSkipsHooksAndStartsWhenEnabled) {
    Journal journal;
    journal.recordPhysics = false;
    Scene scene;
    Recorder& r = scene.createObject("o").add<Recorder>(journal, "r");
    r.setEnabled(false);  // before its first frame: no start yet
    scene.runFrame(1.0 / 60);
    // Create and enable come from add, disable from setEnabled. The frame that follows adds
    // neither a start nor a frame entry.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"r.create", "r.enable", "r.disable"}));
    journal.entries.clear();
    r.setEnabled(true);
    scene.runFrame(1.0 / 60);
    // The start still owed is paid in the first enabled frame, ahead of that frame's own hook.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"r.enable", "r.start", "r.frame"}));
}

TEST(Queries, FindByNameTagAndComponent) {
    Journal journal;
    Scene scene;
    SceneObject& a = scene.createObject("Marker");
    a.setTag("Respawn");
    SceneObject& b = scene.createObject("Marker");
    b.setTag("Respawn");
    b.add<Recorder>(journal, "b");
    EXPECT_EQ(scene.find("Marker"), &a) << "first in creation order";
    a.setActive(false);
    EXPECT_EQ(scene.find("Marker"), &b);
    // Passing true takes hidden objects in as well, so creation order decides again and the first
    // marker wins.
    EXPECT_EQ(scene.find("Marker", true), &a);
    // Both objects carry the tag, but the first one is hidden and is left out of the count.
    EXPECT_EQ(scene.findAllWithTag("Respawn").size(), 1u);
    EXPECT_EQ(scene.findFirst<Recorder>(), b.get<Recorder>());
    EXPECT_EQ(scene.find("nothing"), nullptr);
}

TEST(Layers, NamedLayersAndBadIndices) {
    EXPECT_EQ(Layers::byName("Default"), 0);
    EXPECT_EQ(Layers::byName("Road"), Layers::kRoad);
    EXPECT_EQ(Layers::byName("NoSuchLayer"), -1);
    EXPECT_TRUE(Layers::setName(9, "Vehicles"));
    EXPECT_FALSE(Layers::setName(10, "Vehicles")) << "names are unique";
    // Layers run from 0 to 31, one bit each in a 32-bit mask, so 32 is the first index past the
    // end.
    EXPECT_FALSE(Layers::setName(32, "Beyond"));
    // A name without a layer adds no bit to the mask, although byName answers -1 for such a name.
    EXPECT_EQ(Layers::mask({"Road", "Vehicles", "Unknown"}), (1u << Layers::kRoad) | (1u << 9));

    LogCapture log;
    Scene scene;
    SceneObject& o = scene.createObject("o");
    o.setLayer(9);
    o.setLayer(40);
    // A refused index leaves the layer set before it, rather than falling back to the default.
    EXPECT_EQ(o.layer(), 9);
    EXPECT_TRUE(log.contains(LogLevel::Error, "outside 0..31"));
}

TEST(Transforms, ParentingWithAndWithoutKeepingTheWorldPose) {
    Scene scene;
    SceneObject& parent = scene.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(angleAxis(90, kUp));
    parent.transform().setLocalScale({2, 2, 2});
    SceneObject& child = scene.createObject("child");
    child.transform().setPosition({10, 0, 4});

    // Keeping the world pose means solving for the local one: the world offset (0, 0, 4) is turned
    // back by 90 degrees and halved, and the doubled scale is cancelled out too.
    child.transform().setParent(&parent.transform(), true);
    expectNear(child.transform().position(), {10, 0, 4});
    expectNear(child.transform().worldScale(), {1, 1, 1});
    expectNear(child.transform().localPosition(),
               {-2, 0, 0});  // 4 m ahead is 2 units to the left of a right-turned, doubled parent

    child.transform().setParent(nullptr, true);
    // Without a parent the local position is the world position, so this gives the next call a
    // known local pose to keep.
    child.transform().setLocalPosition({0, 0, 1});
    child.transform().setParent(&parent.transform(), false);
    {
        SCOPED_TRACE("local pose kept: 1 unit forward of the parent is 2 m to its right");
        expectNear(child.transform().position(), {12, 0, 0});
    }

    // Moving the parent moves the child's world position.
    parent.transform().setPosition({0, 5, 0});
    // The child's local pose is not touched: its world offset of (2, 0, 0) is now added to the
    // parent's new place.
    expectNear(child.transform().position(), {2, 5, 0});
    EXPECT_EQ(parent.transform().childCount(), 1u);
    EXPECT_EQ(parent.transform().child(0), &child.transform());
    // An index past the last child gives null, so callers can probe without asking for the count
    // first.
    EXPECT_EQ(parent.transform().child(1), nullptr);

    // A cycle is refused.
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(Transforms, LookAtRotateAndSetUp) {
    Scene scene;
    Transform& t = scene.createObject("t").transform();
    t.lookAt({5, 0, 0});
    expectNear(t.forward(), {1, 0, 0});
    expectNear(t.eulerDegrees(), {0, 90, 0});

    t.setRotation(identityRotation());
    t.rotate({0, 90, 0}, Space::Self);
    t.rotate({90, 0, 0}, Space::Self);  // about its own right axis: nose down
    expectNear(t.forward(), {0, -1, 0});
    t.setRotation(angleAxis(90, kUp));
    t.rotate({90, 0, 0}, Space::World);  // about world X
    // Yaw leaves up at world y; a quarter turn about world x then carries y to z. The same turn
    // about the object's own right axis would give another result, which tells the two spaces
    // apart.
    expectNear(t.up(), {0, 0, 1});

    // Forward is (1, 0, 0) at this point. Ending at (0, 0, 1) shows that setUp drops the old
    // rotation and starts from the unturned pose; turning the old pose the short way would give
    // (0, 0, -1).
    t.setUp({1, 0, 0});
    expectNear(t.up(), {1, 0, 0});
    {
        SCOPED_TRACE("shortest rotation from world up: forward untouched");
        expectNear(t.forward(), {0, 0, 1});
    }

    t.setPosition({1, 0, 0});
    t.setRotation(identityRotation());
    t.rotateAbout({0, 0, 0}, kUp, 90);
    expectNear(t.position(), {0, 0, -1});

    const Vec3 before = t.position();
    t.lookAt(t.position());  // no direction: unchanged
    expectNear(t.position(), before);
}

TEST(Transforms, PointAndDirectionConversionsRoundTrip) {
    Scene scene;
    SceneObject& parent = scene.createObject("p");
    // Turns about three axes and an uneven scale make the order of steps matter, so a conversion
    // that undoes them in the wrong order cannot pass by luck.
    parent.transform().setPositionAndRotation({3, 1, -2}, eulerToQuat({10, 20, 30}));
    parent.transform().setLocalScale({1, 2, 3});
    Transform& t = scene.createObject("c", &parent.transform()).transform();
    t.setLocalPosition({1, 1, 1});
    const Vec3 world = t.toWorldPoint({0.5f, -2, 4});
    expectNear(t.toLocalPoint(world), {0.5f, -2, 4}, 1e-3f);
    expectNear(t.toLocalDirection(t.toWorldDirection({0, 0, 1})), {0, 0, 1});
    // The child is not touched between the two reads, so a new version can only come from the
    // parent's move.
    const std::uint64_t version = t.version();
    parent.transform().translate({0, 1, 0}, Space::World);
    EXPECT_NE(t.version(), version) << "a parent's move changes the child's version";
}

// A chain of start hooks: each adds the next link to its object, until `left` runs out.
struct StartChain : Component {
    // Points at the test's counter, shared by the whole chain. It must be set before the hook
    // runs, since the hook reads through it unchecked.
    int* left = nullptr;
    void onSceneStart() override {
        if (*left <= 0) return;
        --*left;
        // Setting left after add returns is early enough, because a start hook waits for a later
        // round of the flush.
        object().add<StartChain>().left = left;
    }
};

// A chain of destroy hooks: each creates the next link and destroys it, until `left` runs out.
struct DestroyChain : Component {
    int* left = nullptr;
    void onDestroyed() override {
        if (*left <= 0) return;
        --*left;
        SceneObject& next = scene().createObject("link");
        next.add<DestroyChain>().left = left;
        // The destroy is queued, so the next link's hook runs in a following round and not nested
        // inside this one.
        scene().destroy(next);
    }
};

TEST(Flushes, ALongChainIsCutAfterItsRoundsGoesOnAtTheNextFlushAndIsLoggedOnce) {
    struct Row {
        const char* name;
        const char* logged;
        std::function<void(Scene&, int*)> begin;
    };
    // Both rows run the same checks; they differ in how the chain begins and in which message the
    // cut logs.
    const Row rows[] = {
        {"start", "scene: start hooks were still adding components after 64 rounds",
         [](Scene& scene, int* left) { scene.createObject("chain").add<StartChain>().left = left; }},
        {"destroy", "scene: destroy hooks were still destroying objects after 64 rounds",
         [](Scene& scene, int* left) {
             SceneObject& first = scene.createObject("chain");
             first.add<DestroyChain>().left = left;
             scene.destroy(first);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // Declared before the scene, so that it outlives the links that hold its address.
        int left = 1000;  // far more links than one flush takes
        Scene scene;
        row.begin(scene, &left);
        scene.runFrame(1.0 / 60);
        EXPECT_GT(left, 0) << "one frame's flushes stop before the chain's end";
        EXPECT_TRUE(log.contains(LogLevel::Error, row.logged));
        EXPECT_TRUE(log.contains(LogLevel::Error, "break that chain")) << "the line says what to do";
        // With one link a round and 64 rounds a flush, 1000 links need about 16 flushes. The limit
        // of 100 frames just keeps a stuck chain from looping for good.
        for (int frame = 0; frame < 100 && left > 0; ++frame) scene.runFrame(1.0 / 60);
        EXPECT_EQ(left, 0) << "the rest of the chain runs in later flushes";
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << "said once, though every flush was cut";
    }
}

}  // namespace
}  // namespace engine
