/*
 * Exercises props that hang frozen until a collider with the player's tag hits them, and the
 * manager that shows and hides them as a group. Some tests drive a heavy box into a prop through
 * the physics; others call the contact and visibility handlers directly to isolate one rule. The
 * state followed throughout is HasTriggered, which decides how a prop reacts to further hits, to
 * being reactivated and to leaving the camera's view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "world/unfreeze_manager.h"
#include "world/unfreeze_on_collision.h"

namespace world {
namespace {

using engine::PhysicsBody;
using engine::SceneObject;
using engine::Vec3;

// A ground plane at y = 0, props built as the scene builds them (box collider, body, renderer, then
// the freeze component) and bodies that drive into them.
class Props : public ::testing::Test {
  protected:
    static constexpr double kStep = 0.02;  // one physics step per frame

    Props() {
        engine::PhysicsWorld::of(scene);
        SceneObject& ground = scene.createObject("ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0. A prop with
        // side 0.5 therefore rests at 0.25 and a rammer with side 1 at 0.5.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<engine::BoxCollider>(Vec3(200, 1, 200));
    }

    // At 0.02 s a step, step(50) is one second.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.runFrame(kStep);
    }

    UnfreezeOnCollision& addProp(const std::string& name, const Vec3& position,
                                 engine::Transform* parent = nullptr) {
        // The order matters: the freeze component picks up the collider, body, renderer and spawn
        // position while it is being added, so all of them must be in place before it. Tests read
        // these fields without running a frame first.
        SceneObject& o = scene.createObject(name, parent);
        o.transform().setPosition(position);
        o.add<engine::BoxCollider>(Vec3(0.5f));
        o.add<PhysicsBody>().setMass(5);
        o.add<engine::MeshVisual>(engine::boxMesh(Vec3(0.5f)));
        return o.add<UnfreezeOnCollision>();
    }

    // A heavy box sliding along +X on the ground towards x = 0.
    PhysicsBody& addRammer(const std::string& tag, float startX, float speed) {
        SceneObject& o = scene.createObject("rammer");
        o.setTag(tag);
        o.transform().setPosition({startX, 0.5f, 0});
        o.add<engine::BoxCollider>(Vec3(1));
        auto& body = o.add<PhysicsBody>();
        body.setMass(200);
        // With its rotation locked the box slides flat instead of tipping over the prop. At 200
        // against 5 it weighs forty times as much, so a loose prop hardly slows it.
        body.setFreeze(engine::kFreezeRotation);
        body.setVelocity({speed, 0, 0});
        return body;
    }

    // A prop counts as frozen only when all three hold: it was never triggered, every axis is
    // locked and gravity is off.
    static void expectFrozen(const UnfreezeOnCollision& prop) {
        const PhysicsBody& body = *prop.SelfRigidbody;
        EXPECT_FALSE(prop.HasTriggered);
        EXPECT_EQ(body.freeze(), engine::kFreezeAll);
        EXPECT_FALSE(body.useGravity());
    }

    engine::Scene scene;
};

TEST_F(Props, APropIsCreatedHiddenFrozenAsleepAndCheapAndStaysInTheAir) {
    UnfreezeOnCollision& prop = addProp("cone", {2, 3, 1});
    EXPECT_EQ(prop.SelfRigidbody.get(), prop.object().get<PhysicsBody>());
    EXPECT_EQ(prop.SelfCollider.get(), prop.object().get<engine::Collider>());
    ASSERT_EQ(prop.SelfRenderer.get(), prop.object().get<engine::MeshVisual>());
    EXPECT_FALSE(prop.SelfRenderer->enabled());
    expectFrozen(prop);
    EXPECT_EQ(prop.SelfRigidbody->positionIterations(), 1);
    EXPECT_EQ(prop.SelfRigidbody->velocityIterations(), 1);
    EXPECT_EQ(prop.SpawnPosition, Vec3(2, 3, 1));
    // One second is ample for a prop without the freeze to fall visibly from y = 3.
    step(50);
    EXPECT_TRUE(prop.SelfRigidbody->isSleeping());
    EXPECT_EQ(prop.transform().position(), Vec3(2, 3, 1));
}

TEST_F(Props, OnlyTheBikesColliderKnocksAPropLoose) {
    struct Row {
        const char* tag;
        bool knocksLoose;
    };
    // The rammer's front starts at x = -3.5 and the crate's near face is at -0.25, so at 8 m/s
    // they meet after roughly 0.4 s, well within the two seconds simulated. The tags "Player" and
    // "Player_collider" are compared because only the second may release the prop.
    for (const Row row : {Row{"Player_collider", true}, Row{"Player", false}, Row{"Untagged", false}}) {
        SCOPED_TRACE(row.tag);
        UnfreezeOnCollision& prop = addProp("crate", {0, 0.25f, 0});
        PhysicsBody& rammer = addRammer(row.tag, -4, 8);
        step(100);
        EXPECT_EQ(prop.HasTriggered, row.knocksLoose);
        const Vec3 moved = prop.transform().position() - prop.SpawnPosition;
        if (row.knocksLoose) {
            EXPECT_EQ(prop.SelfRigidbody->freeze(), engine::kFreezeNone);
            EXPECT_TRUE(prop.SelfRigidbody->useGravity());
            EXPECT_TRUE(prop.SelfRigidbody->interpolate());
            EXPECT_GT(moved.x, 1) << "the crate is pushed along";
        } else {
            expectFrozen(prop);
            EXPECT_EQ(prop.transform().position(), prop.SpawnPosition);
            EXPECT_LT(rammer.transform().position().x, 0) << "the frozen crate holds the rammer back";
        }
        // The rows share one scene, so both objects must go before the next row puts its own in
        // the same places.
        scene.destroyNow(prop.object());
        scene.destroyNow(rammer.object());
    }
}

TEST_F(Props, OnlyTheFirstPlayerContactCounts) {
    UnfreezeOnCollision& prop = addProp("barrier", {0, 0.25f, 0});
    // The contacts are handed straight to the handler with only the tag filled in. No physics step
    // runs, so nothing but the handler can change the body between the checks.
    engine::Contact other;
    other.otherTag = "AI";
    prop.onContactBegin(other);
    expectFrozen(prop);

    engine::Contact bike;
    bike.otherTag = UnfreezeOnCollision::kPlayerColliderTag;
    prop.onContactBegin(bike);
    ASSERT_TRUE(prop.HasTriggered);
    // Out of sight a loose prop loses its interpolation; a second hit must not bring it back.
    prop.onUnseen();
    ASSERT_FALSE(prop.SelfRigidbody->interpolate());
    // This value serves as a marker: if the second hit released the prop again, the constraints
    // would go back to kFreezeNone.
    prop.SelfRigidbody->setFreeze(engine::kFreezeRotationY);
    prop.onContactBegin(bike);
    EXPECT_FALSE(prop.SelfRigidbody->interpolate());
    EXPECT_EQ(prop.SelfRigidbody->freeze(), engine::kFreezeRotationY);
}

TEST_F(Props, HidingAndShowingTheObjectResetsOnlyALooseProp) {
    UnfreezeOnCollision& untouched = addProp("untouched", {5, 0.25f, 5});
    // A reset would send the prop back to x = 5, so staying at 6 shows that reactivation left it
    // alone.
    untouched.transform().setPosition({6, 0.25f, 5});  // moved by hand, not by a hit
    untouched.object().setActive(false);
    untouched.object().setActive(true);
    EXPECT_EQ(untouched.transform().position(), Vec3(6, 0.25f, 5));
    expectFrozen(untouched);

    UnfreezeOnCollision& loose = addProp("loose", {0, 0.25f, 0});
    PhysicsBody& rammer = addRammer("Player_collider", -4, 8);
    step(100);
    ASSERT_TRUE(loose.HasTriggered);
    // The prop must be well away from its spawn point, or the return checked below would prove
    // nothing.
    ASSERT_GT(glm::length(loose.transform().position() - loose.SpawnPosition), 1);
    // Left in the scene, the rammer could hit the restored prop and loosen it again during the
    // later steps.
    scene.destroyNow(rammer.object());

    loose.object().setActive(false);
    loose.object().setActive(true);
    EXPECT_EQ(loose.transform().position(), loose.SpawnPosition);
    expectFrozen(loose);
    step(50);
    EXPECT_EQ(loose.transform().position(), loose.SpawnPosition) << "frozen again, it no longer falls";
    EXPECT_TRUE(loose.SelfRigidbody->isSleeping());
}

TEST_F(Props, OutOfSightAFrozenPropIsKinematicWithoutCollisionsAndALooseOneDropsInterpolation) {
    SceneObject& eye = scene.createObject("eye");
    eye.add<engine::Camera>();
    UnfreezeOnCollision& frozen = addProp("frozen", {0, 0.25f, 10});
    UnfreezeOnCollision& loose = addProp("loose", {2, 0.25f, 10});
    engine::Contact bike;
    bike.otherTag = UnfreezeOnCollision::kPlayerColliderTag;
    loose.onContactBegin(bike);
    // Props start with their renderer off, so both are shown first to let the camera see them.
    frozen.Show();
    loose.Show();
    step();
    ASSERT_TRUE(frozen.SelfRenderer->isVisible());
    EXPECT_FALSE(frozen.SelfRigidbody->isKinematic());
    EXPECT_TRUE(frozen.SelfRigidbody->detectCollisions());
    EXPECT_TRUE(frozen.SelfCollider->enabled());
    EXPECT_TRUE(loose.SelfRigidbody->interpolate());

    // Both props stand at z = 10 in front of the camera at the origin, so half a turn about the up
    // axis puts them behind it.
    eye.transform().setRotation(glm::angleAxis(glm::pi<float>(), engine::kUp));  // look away
    step();
    ASSERT_FALSE(frozen.SelfRenderer->isVisible());
    EXPECT_TRUE(frozen.SelfRigidbody->isKinematic());
    EXPECT_FALSE(frozen.SelfRigidbody->detectCollisions());
    EXPECT_FALSE(frozen.SelfCollider->enabled());
    EXPECT_FALSE(loose.SelfRigidbody->interpolate());
    EXPECT_FALSE(loose.SelfRigidbody->isKinematic()) << "a loose prop keeps its physics out of sight";

    // Turning back has to undo each change, or a prop seen again could not be hit.
    eye.transform().setRotation(engine::identityRotation());
    step();
    EXPECT_FALSE(frozen.SelfRigidbody->isKinematic());
    EXPECT_TRUE(frozen.SelfCollider->enabled());
    EXPECT_TRUE(loose.SelfRigidbody->interpolate());
}

TEST_F(Props, TheManagerListsActivePropsInHierarchyOrderAndShowsAndHidesThem) {
    SceneObject& root = scene.createObject("Props");
    auto& manager = root.add<UnfreezeManager>();
    EXPECT_EQ(UnfreezeManager::Instance.get(), &manager);
    SceneObject& block = scene.createObject("block", &root.transform());
    UnfreezeOnCollision& a = addProp("a", {0, 0.25f, 0}, &block.transform());
    UnfreezeOnCollision& b = addProp("b", {1, 0.25f, 0}, &root.transform());
    UnfreezeOnCollision& inner = addProp("inner", {0, 1, 0}, &a.transform());
    UnfreezeOnCollision& off = addProp("off", {2, 0.25f, 0}, &root.transform());
    // Two props must be missing from the list for different reasons: this one is inactive, and
    // "outside" is not below the manager's object.
    off.object().setActive(false);
    addProp("outside", {3, 0.25f, 0});

    manager.PopulateList();
    std::vector<std::string> names;
    for (const auto& prop : manager.UnfreezeRigidbodies) names.push_back(prop->object().name());
    // The order is depth first, so a child follows its parent at once: "inner" comes before "b"
    // although it was created later.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "inner", "b"}));

    // The list is not populated again after b is destroyed, so showing and hiding must cope with a
    // list made while b still existed.
    scene.destroyNow(b.object());
    manager.ShowAllPhysicalObjects();
    EXPECT_TRUE(a.SelfRenderer->enabled());
    EXPECT_TRUE(inner.SelfRenderer->enabled());
    EXPECT_FALSE(off.SelfRenderer->enabled()) << "a prop missing from the list stays hidden";
    manager.HideAllPhysicalObjects();
    EXPECT_FALSE(a.SelfRenderer->enabled());
    EXPECT_FALSE(inner.SelfRenderer->enabled());

    // The static Instance must not outlive the manager's object, or a later user would reach a
    // dead manager.
    scene.destroyNow(root);
    EXPECT_FALSE(UnfreezeManager::Instance);
}

}  // namespace
}  // namespace world
