/*
 * Takes Ref handles to objects, components and transforms, destroys what they point to and checks
 * when the handles turn empty. destroy() marks its target and the end of the frame carries it out,
 * while destroyNow() acts during the call.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "recorder.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Recorder;

TEST(Handles, ReadEmptyAfterDeferredDestroyOnlyAtEndOfFrame) {
    Journal journal;
    Scene scene;
    SceneObject& parent = scene.createObject("parent");
    SceneObject& child = scene.createObject("child", &parent.transform());
    Recorder& recorder = child.add<Recorder>(journal, "child");
    // Handles of three kinds, to objects, a component and a transform, must all stay filled until
    // the frame ends and be empty after it.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> componentRef(recorder);
    Ref<Transform> transformRef(child.transform());

    scene.destroy(parent);
    EXPECT_TRUE(parentRef && childRef && componentRef && transformRef) << "still there until the frame ends";
    EXPECT_TRUE(parent.isDestroyPending());
    scene.runFrame(1.0 / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(transformRef);
    // The child goes along with its parent, and its destroy hook runs exactly once.
    EXPECT_EQ(journal.only("destroy"), std::vector<std::string>{"child.destroy"});
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST(Handles, ImmediateDestroyAndSlotReuse) {
    Scene scene;
    SceneObject& a = scene.createObject("a");
    Ref<SceneObject> first(a);
    scene.destroyNow(a);
    EXPECT_FALSE(first);
    // A new object may take the freed slot; the old handle must not come back to life.
    SceneObject& b = scene.createObject("b");
    Ref<SceneObject> second(b);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The names and perhaps the slot match, but a handle to the destroyed object must not equal
    // one to its successor.
    EXPECT_FALSE(first == second);
    EXPECT_EQ(second.get(), &b);
}

TEST(Handles, DestroyingAComponentLeavesTheObject) {
    Journal journal;
    Scene scene;
    SceneObject& o = scene.createObject("o");
    Recorder& r = o.add<Recorder>(journal, "r");
    Ref<Recorder> ref(r);
    scene.destroy(r);
    scene.runFrame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<SceneObject>(o));
    // The object lives on and no longer lists the component.
    EXPECT_EQ(o.get<Recorder>(), nullptr);
    scene.runFrame(1.0 / 60);  // the emptied slot in the frame list is skipped
}

TEST(Handles, DowncastThroughBaseRef) {
    Journal journal;
    Scene scene;
    Recorder& r = scene.createObject("o").add<Recorder>(journal, "r");
    Ref<Component> base(r);
    EXPECT_EQ(base.as<Recorder>().get(), &r);
    // A cast to a type the component does not have gives an empty handle, not a wrong pointer.
    struct Other : Component {};
    EXPECT_FALSE(base.as<Other>());
}

TEST(Handles, DestroyHookMayDestroyOthersInTheSameFlush) {
    Scene scene;
    SceneObject& second = scene.createObject("second");
    // Asks for another destroy from inside a destroy hook, while the scene is already working
    // through its pending ones. The new request must be carried out in that same frame, so the
    // scene has to cope with its list growing as it goes.
    struct Chain : Component {
        Ref<SceneObject> next;
        void onDestroyed() override {
            if (next) scene().destroy(*next);
        }
    };
    scene.createObject("first").add<Chain>().next = Ref<SceneObject>(second);
    Ref<SceneObject> secondRef(second);
    scene.destroy(*scene.find("first"));
    scene.runFrame(1.0 / 60);
    EXPECT_FALSE(secondRef);
}

}  // namespace
}  // namespace engine
