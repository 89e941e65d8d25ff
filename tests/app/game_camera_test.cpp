// The chase camera in the game's own city: it stops short of what stands between it and the bike
// (a tree's crown, not only its trunk), and a mission volume's column fades out round a camera that
// comes into it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"
#include "game/canvas_handler.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"
#include "missions/column_fade.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/game_runtime.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::canvas_handler;

class GameCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Runtime::Options options;
        options.dataDir = data.path();
        options.seed = 7;
        runtime = engine::testing::loadGame(options);
        seconds(1.0 / 60);
        ch().Play();
        seconds(2.1);
    }
    void TearDown() override {
        runtime.reset();
        engine::Log::setEcho(true);
    }

    engine::Scene& scene() { return runtime->scene(); }
    canvas_handler& ch() { return *canvas_handler::instance; }
    kits::ChaseCamera& chase() { return *ch().MainCamera->get<kits::ChaseCamera>(); }
    Vec3 eye() { return ch().MainCamera->transform().position(); }
    void seconds(double s) {
        for (int i = 0, n = std::max(1, static_cast<int>(std::lround(s * 60))); i < n; ++i)
            scene().runFrame(1.0 / 60);
    }
    // The bike facing north (+Z) at a place; the camera settles behind it.
    void rideTo(const Vec3& at, int view) {
        ch().bikeControl->teleport(at, engine::identityRotation());
        chase().setView(view);
        chase().snap();
        seconds(0.5);
    }

    engine::testing::TempFolder data;
    std::unique_ptr<engine::Runtime> runtime;
};

TEST_F(GameCamera, StopsShortOfATreesCrown) {
    SceneObject* crown = scene().find("Crown", true);
    ASSERT_NE(crown, nullptr);
    const Vec3 centre = crown->transform().position();
    const engine::Transform* tree = crown->transform().parent();
    ASSERT_NE(tree, nullptr);
    const float scale = tree->localScale().y;
    const float radius = 1.9f * scale;
    // North of the tree, with the far view's spot (8.5 m behind, 3.2 up) inside the crown.
    rideTo({centre.x, tree->position().y + 0.3f, centre.z + 7}, 1);
    const float apart = glm::distance(eye(), centre);
    EXPECT_GT(apart, radius) << "the camera stands clear of the crown, in front of it";
    EXPECT_GT(eye().z, centre.z) << "on the bike's side of the tree";
}

TEST_F(GameCamera, AMarkersColumnFadesOutWhileTheCameraIsInsideIt) {
    SceneObject* column = scene().find("MissionMarker_3Column", true);
    ASSERT_NE(column, nullptr);
    auto* fade = column->get<missions::ColumnFade>();
    ASSERT_NE(fade, nullptr);
    auto* visual = column->get<engine::MeshVisual>();
    const float full = visual->material()->color.a;
    const Vec3 at = column->transform().parent()->position();
    // The near view's spot (5 m behind) in the column, the bike itself just past the marker's volume.
    rideTo(at + Vec3(0, 0.3f, 5.5f), 0);
    ASSERT_LT(std::hypot(eye().x - at.x, eye().z - at.z), fade->radius) << "the camera is in the column";
    EXPECT_EQ(ch().MAssignOnce, false) << "the bike stands outside the marker";
    EXPECT_LT(visual->material()->color.a, 0.02f);
    rideTo(at + Vec3(0, 0.3f, 40), 0);
    EXPECT_FLOAT_EQ(visual->material()->color.a, full) << "seen from afar, the column glows as before";
    EXPECT_GT(full, 0.2f);
}

}  // namespace
