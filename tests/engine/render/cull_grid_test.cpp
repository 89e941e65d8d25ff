/*
 * Scatters box renderers through a scene and checks what the visibility system collects for the
 * camera's view against a plain loop that tests each renderer's bounds and layer. Being offered
 * too many is allowed, but missing a seen one or listing one twice is a failure. Each test changes
 * the scene, then repeats the comparison, so the running count of renderers has to follow every
 * creation and destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/visibility_system.h"

namespace engine {
namespace {

// The grid against its oracle, the test of every renderer: whatever a view sees must be offered, after
// the renderers were placed, moved (alone or by a parent), given new meshes, hidden, or destroyed.
class CullGridOracle : public ::testing::Test {
  protected:
    CullGridOracle() {
        SceneObject& eye = scene.createObject("eye");
        camera = &eye.add<Camera>();
        // Boxes are scattered up to 800 from the origin on each axis, so this shorter range leaves
        // many out of view for the grid to skip.
        camera->farPlane = 400;
        eye.transform().setPosition({0, 20, -50});
    }

    std::set<MeshVisual*> offered(const ViewVolume& view) {
        std::vector<MeshVisual*> out;
        VisibilitySystem::of(scene).collectInView(view, out);
        std::set<MeshVisual*> unique(out.begin(), out.end());
        // The set drops repeats, so equal sizes mean no renderer was collected twice.
        EXPECT_EQ(unique.size(), out.size()) << "each renderer once";
        return unique;
    }
    // Every seen renderer is among those offered; the grid offers fewer than all when it can.
    void expectEverySeenOffered(const char* when) {
        SCOPED_TRACE(when);
        const ViewVolume view = camera->viewVolume();
        const std::set<MeshVisual*> got = offered(view);
        int seen = 0;
        for (MeshVisual* r : VisibilitySystem::of(scene).renderers()) {
            if (!r || !view.sees(r->worldBounds(), r->object().layer())) continue;
            ++seen;
            EXPECT_TRUE(got.count(r)) << r->object().name() << " is seen but was not offered";
        }
        // Without this, a view that sees nothing would pass the loop above without testing
        // anything.
        EXPECT_GT(seen, 0);
        EXPECT_LT(got.size(), live) << "the grid left out cells out of view";
    }
    MeshVisual& add(Vec3 at, Vec3 size, Transform* parent = nullptr) {
        // The name takes the count before it goes up, so the first is box0. Names can repeat once
        // the count has been lowered.
        SceneObject& o = scene.createObject("box" + std::to_string(live++), parent);
        o.transform().setPosition(at);
        return o.add<MeshVisual>(boxMesh(size));
    }
    Vec3 somewhere() {
        std::uniform_real_distribution<float> ground(-800, 800);
        // Braces evaluate left to right, so x is drawn before z, and the fixed seed repeats the
        // sequence on each run.
        return {ground(random), 0, ground(random)};
    }

    Scene scene;
    Camera* camera = nullptr;
    std::minstd_rand random{7};
    std::size_t live = 0;
};

TEST_F(CullGridOracle, OffersEverythingInViewWhateverMoves) {
    std::vector<MeshVisual*> boxes;
    for (int i = 0; i < 600; ++i) boxes.push_back(&add(somewhere(), Vec3(4, 10, 4)));
    add({0, 0, 0}, {900, 1, 900});  // wider than a cell: kept apart, offered to every view
    SceneObject& car = scene.createObject("car");
    MeshVisual& wheel = add({1, 0, 2}, Vec3(0.7f), &car.transform());
    expectEverySeenOffered("placed");

    for (int i = 0; i < 200; ++i) boxes[static_cast<std::size_t>(i)]->transform().setPosition(somewhere());
    // Only the parent moves here: the wheel, 1 and 2 off it, is carried to x 31, z 62.
    car.transform().setPosition({30, 0, 60});
    expectEverySeenOffered("moved, one by its parent");
    EXPECT_TRUE(offered(camera->viewVolume()).count(&wheel));

    car.transform().setPosition({0, 0, -500});  // behind the camera
    camera->transform().setEulerDegrees({0, 180, 0});
    expectEverySeenOffered("turned round");
    EXPECT_TRUE(offered(camera->viewVolume()).count(&wheel));

    boxes[3]->setMesh(boxMesh({200, 5, 200}));  // now wider than a cell
    boxes[3]->transform().setPosition({0, 0, -300});
    // The pointers at 10 to 59 dangle from here on; the enlarged box at 3 is outside that range.
    for (int i = 10; i < 60; ++i) scene.destroyNow(boxes[static_cast<std::size_t>(i)]->object());
    // 602 renderers become 552, and 632 after the additions below. Left too high, the count would
    // weaken the check that some were left out.
    live -= 50;
    for (int i = 0; i < 80; ++i) add(somewhere(), Vec3(2));
    expectEverySeenOffered("grown, destroyed and added");
}

TEST_F(CullGridOracle, FarFromTheFirstRendererTheGridGrows) {
    add({0, 0, 100}, Vec3(2));
    add({20000, 0, -20000}, Vec3(2));
    MeshVisual& far = add({-30000, 0, 30000}, Vec3(2));
    // Stands 50 short of the last box, facing it along z, with the other two far beyond the
    // camera's range.
    camera->transform().setPosition({-30000, 1, 29950});
    camera->transform().setEulerDegrees({0, 0, 0});
    expectEverySeenOffered("at the far end");
    EXPECT_TRUE(offered(camera->viewVolume()).count(&far));
}

}  // namespace
}  // namespace engine
