// Bodies drawn between physics steps: the correction puts a smoothed body's renderers at the pose
// blended from its last two steps, and leaves every other renderer where its object is.
#include "engine/app/body_smoothing.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"

namespace engine {
namespace {

class BodySmoothingTest : public ::testing::Test {
  protected:
    // A falling box body with a renderer on a child object, half a metre above the body's centre.
    PhysicsBody& addFallingBox(const std::string& name, bool interpolate, bool kinematic = false) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition({3.0f * static_cast<float>(boxes_++), 10, 0});
        o.add<BoxCollider>(Vec3(1));
        auto& body = o.add<PhysicsBody>();
        body.setKinematic(kinematic);
        body.setInterpolate(interpolate);
        SceneObject& shell = scene.createObject(name + "Shell", &o.transform());
        shell.transform().setLocalPosition({0, 0.5f, 0});
        shell.add<MeshVisual>(boxMesh(Vec3(1)));
        return body;
    }

    static Vec3 drawnPosition(const ModelCorrections& corrections, MeshVisual& visual) {
        Mat4 model = visual.transform().worldMatrix();
        if (auto found = corrections.find(&visual); found != corrections.end()) model = found->second * model;
        return Vec3(model[3]);
    }

    Scene scene;
    ModelCorrections corrections;

  private:
    int boxes_ = 0;
};

TEST_F(BodySmoothingTest, ASmoothedBodyIsDrawnBetweenItsLastTwoSteps) {
    PhysicsBody& body = addFallingBox("faller", true);
    MeshVisual& shell = *body.object().getInSubtree<MeshVisual>();
    // Frames of 1/60 s against steps of 1/50 s leave the clock part way between steps.
    for (int i = 0; i < 20; ++i) scene.runFrame(1.0 / 60);
    const float fraction = PhysicsWorld::of(scene).stepFraction();
    ASSERT_GT(fraction, 0.05f);
    ASSERT_LT(fraction, 0.95f);
    ASSERT_LT(body.previousPose().position.y, 10.0f);
    ASSERT_GT(body.previousPose().position.y - body.currentPose().position.y, 0.01f);

    collectBodySmoothing(scene, corrections);
    const float expected = glm::mix(body.previousPose().position.y, body.currentPose().position.y, fraction);
    EXPECT_NEAR(drawnPosition(corrections, shell).y, expected + 0.5f, 1e-4f);
    EXPECT_NEAR(shell.transform().position().y, body.currentPose().position.y + 0.5f, 1e-4f)
        << "the object itself keeps the pose of the last step";
}

TEST_F(BodySmoothingTest, OnlyInterpolatedDynamicBodiesWhereTheLastStepLeftThemAreSmoothed) {
    PhysicsBody& plain = addFallingBox("plain", false);
    PhysicsBody& carried = addFallingBox("carried", true, true);
    PhysicsBody& placed = addFallingBox("placed", true);
    for (int i = 0; i < 20; ++i) scene.runFrame(1.0 / 60);
    placed.transform().setPosition({5, 3, 0});  // the game puts it somewhere between steps

    collectBodySmoothing(scene, corrections);
    EXPECT_TRUE(corrections.empty());
    MeshVisual& shell = *placed.object().getInSubtree<MeshVisual>();
    EXPECT_NEAR(glm::distance(drawnPosition(corrections, shell), shell.transform().position()), 0.0f, 1e-5f);
    (void)plain;
    (void)carried;
}

TEST_F(BodySmoothingTest, ASceneWithoutPhysicsHasNoCorrections) {
    scene.createObject("lamp").add<MeshVisual>(boxMesh(Vec3(1)));
    corrections[nullptr] = Mat4(2);
    collectBodySmoothing(scene, corrections);
    EXPECT_TRUE(corrections.empty());
    EXPECT_EQ(scene.system<PhysicsWorld>(), nullptr) << "looking must not make a physics world";
}

}  // namespace
}  // namespace engine
