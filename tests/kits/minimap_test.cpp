/*
 * Checks the minimap's picture by reading pixels back out of its texture. The fixture builds the
 * HUD objects and puts a bike at (500, 0, 500). A test then places roads or icons in world metres,
 * draws them with a frame or a direct redraw(), and samples the result with at(), which counts
 * metres from the bike. Sampling has to follow the drawing, since at() reads whatever the texture
 * holds at that moment. Many checks compare against an empty spot instead of a fixed colour, so
 * they don't depend on the exact palette.
 */
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_rect.h"
#include "kits/minimap.h"
#include "kits/minimap_icon.h"

namespace kits::testing {
namespace {

using engine::Vec3;

// The HUD's MiniMap: child 0 carries the minimap, child 1 the canvas with the picture.
class MinimapTest : public ::testing::Test {
  protected:
    // Map is created before MapCanvas because the creation order gives the child order described
    // above. The bike stands away from the world origin, so a picture centred on the origin
    // instead of the target would fail the pixel checks.
    MinimapTest() {
        engine::SceneObject& root = scene.createObject("MiniMap");
        engine::SceneObject& holder = scene.createObject("Map", &root.transform());
        engine::SceneObject& canvas = scene.createObject("MapCanvas", &root.transform());
        canvas.add<engine::Canvas>();
        engine::SceneObject& picture = scene.createObject("Picture", &canvas.transform());
        picture.add<engine::UiRect>().setSize({200, 200});
        box = &picture.add<engine::TextureBox>();
        map = &holder.add<Minimap>();
        bike = &scene.createObject("Player");
        bike->transform().setPosition({500, 0, 500});
        map->setTarget(bike);
    }
    // The colour at a world point's pixel (x, z metres from the bike).
    engine::Color at(float east, float north) const {
        const float perPixel = map->metresAcross / static_cast<float>(map->texture()->width());
        const int x = static_cast<int>(map->texture()->width() / 2 + east / perPixel);
        // Rows count downwards from the top, so north is subtracted here while east is added
        // above.
        const int y = static_cast<int>(map->texture()->height() / 2 - north / perPixel);
        return map->texture()->pixel(x, y);
    }
    // Alpha is not compared. The 0.02 margin absorbs rounding in stored colours: one step of an
    // 8-bit channel is about 0.004.
    static bool same(engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    }

    engine::Scene scene;
    // These pointers refer to things created in scene, so they are usable only while it lives.
    engine::TextureBox* box = nullptr;
    Minimap* map = nullptr;
    engine::SceneObject* bike = nullptr;
};

TEST_F(MinimapTest, DrawsRoadsIconsAndTheBikeIntoTheTextureItShows) {
    map->setRoads({{{440, 540}, {560, 540}}});  // an east-west road 40 m north of the bike
    engine::SceneObject& checkpoint = scene.createObject("Checkpoint");
    checkpoint.transform().setPosition({530, 0, 500});
    checkpoint.add<MinimapIcon>(MinimapIcon::Kind::Checkpoint);
    engine::SceneObject& hidden = scene.createObject("Marker");
    hidden.transform().setPosition({470, 0, 500});
    hidden.add<MinimapIcon>(MinimapIcon::Kind::MissionMarker);
    hidden.setActive(false);
    scene.runFrame(0.02);

    ASSERT_TRUE(map->texture());
    EXPECT_EQ(box->texture(), map->texture()) << "shown by the canvas of child 1";
    // 60 m west and south of the bike lies clear of the road and of both icons, so this pixel is
    // plain background.
    const engine::Color background = at(-60, -60);
    EXPECT_FALSE(same(at(0, 40), background)) << "the road";
    EXPECT_FALSE(same(at(30, 0), background)) << "the checkpoint";
    // Rules out the road and the checkpoint passing the two checks above with one shared colour.
    EXPECT_FALSE(same(at(30, 0), at(0, 40)));
    EXPECT_TRUE(same(at(-30, 0), background)) << "a hidden marker is not drawn";
    EXPECT_TRUE(same(at(0, 0), {1, 1, 1, 1})) << "the bike";
    // The pair tells direction: 8 m ahead is painted and 8 m behind is not, which a round marker
    // could not satisfy.
    EXPECT_FALSE(same(at(0, 8), background)) << "its arrow points north";
    EXPECT_TRUE(same(at(0, -8), background));
}

TEST_F(MinimapTest, TurnsTheArrowAndKeepsFarIconsOnTheEdge) {
    bike->transform().setRotation(glm::angleAxis(glm::radians(90.0f), engine::kUp));  // heading east
    engine::SceneObject& destination = scene.createObject("Destination");
    // 1500 m north with the same x as the bike, so the icon is pinned in the middle column, a few
    // rows below the top.
    destination.transform().setPosition({500, 0, 2000});  // far north
    destination.add<MinimapIcon>(MinimapIcon::Kind::Destination);
    map->redraw();
    const engine::Color background = at(-60, -60);
    EXPECT_FALSE(same(at(8, 0), background));
    EXPECT_TRUE(same(at(0, 8), background));
    EXPECT_TRUE(same(at(-8, 0), background));
    const int side = map->texture()->width();
    EXPECT_TRUE(same(map->texture()->pixel(side / 2, 4), {0.2f, 1.0f, 0.3f, 1})) << "pinned to the top edge";
}

TEST_F(MinimapTest, RedrawsOnlyWhileItsCanvasIsOn) {
    scene.runFrame(0.2);
    const auto drawn = map->texture()->version();
    scene.runFrame(0.2);
    EXPECT_GT(map->texture()->version(), drawn);
    auto* canvas = scene.find("MapCanvas")->get<engine::Canvas>();
    canvas->setEnabled(false);
    scene.runFrame(0.2);
    // Read after one frame with the canvas off, so that frame may still redraw; it is the next one
    // that must leave the version unchanged.
    const auto hidden = map->texture()->version();
    scene.runFrame(0.2);
    EXPECT_EQ(map->texture()->version(), hidden);
    canvas->setEnabled(true);
    scene.runFrame(0.2);
    EXPECT_GT(map->texture()->version(), hidden);
}

TEST_F(MinimapTest, ReadsTheRoadLayerWhenGivenNoRoads) {
    engine::SceneObject& road = scene.createObject("Road");
    road.setLayer(engine::Layers::kRoad);
    // Two triangles form a strip from x = 480 to 490, which is 20 to 10 m west of the bike. The
    // sample at (-15, 30) is world (485, 530), inside the first triangle; the one at (-40, 30) is
    // x = 460, beside the strip.
    road.add<engine::MeshCollider>(
        std::vector<Vec3>{{480, 0, 440}, {480, 0, 560}, {490, 0, 560}, {490, 0, 440}},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    map->redraw();
    EXPECT_FALSE(same(at(-15, 30), at(60, 60))) << "a road 10 to 20 m west";
    EXPECT_TRUE(same(at(-40, 30), at(60, 60)));
}

// The roads are drawn once into tiles of the world and copied out per redraw: a road crossing the whole
// picture shows unbroken wherever the tiles meet, and after the bike has moved on.
TEST_F(MinimapTest, ARoadRunsUnbrokenAcrossTheTiles) {
    map->setRoads({{{-5000, 540}, {5000, 540}}});
    const engine::Color road{0.55f, 0.55f, 0.58f, 1};
    // The fractional position puts the picture off whole metres, and the negative x covers tiles
    // on the far side of the origin, where rounding towards zero would pick the wrong tile.
    for (const Vec3 at : {Vec3(500, 0, 500), Vec3(733.3f, 0, 517.9f), Vec3(-1250, 0, 521)}) {
        SCOPED_TRACE(at.x);
        bike->transform().setPosition(at);
        map->redraw();
        // Stops 3 m short of both edges so that the samples stay inside the picture.
        const float half = map->metresAcross / 2 - 3;
        for (float east = -half; east <= half; east += 1) {
            // The road's z less the bike's gives its distance north: 40, 22.1 and 19 m for the
            // three positions. It has to stay clear of the bike's arrow, or the arrow would count
            // as a gap.
            EXPECT_TRUE(same(this->at(east, 540 - at.z), road)) << east;
        }
        EXPECT_FALSE(same(this->at(0, 540 - at.z - 20), road)) << "20 m south of it";
    }
}

TEST_F(MinimapTest, FollowsItsTarget) {
    map->setRoads({{{440, 540}, {560, 540}}});
    map->redraw();
    const engine::Color road = at(0, 40);
    bike->transform().setPosition({500, 0, 540});
    map->redraw();
    // Sampled 20 m to the west because the bike's own marker covers the centre.
    EXPECT_TRUE(same(at(-20, 0), road)) << "the road now runs through the middle";
    EXPECT_FALSE(same(at(0, 40), road));
}

}  // namespace
}  // namespace kits::testing
