// The GPU copies follow the models between frames: pixels and geometry changed after their upload
// draw as they are now, meshes and textures freed (and new ones made, perhaps at the same addresses)
// never draw what went before, a scene without a camera draws the sky, and pictures of odd sizes read
// back row for row.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/sky_light.h"
#include "tests/engine/render/offscreen_drawing.h"

namespace engine {
namespace {

constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};

class GpuLifetime : public testing::OffscreenDrawing {
  protected:
    void SetUp() override {
        OffscreenDrawing::SetUp();
        if (HasFatalFailure()) return;
        // No sun, no ambient difference, no fog: a face shows its colour times the ambient, exactly.
        auto& light = scene.createObject("Sun").add<SkyLight>();
        light.lighting.sunIntensity = 0;
        light.lighting.skyAmbient = light.lighting.groundAmbient = {1, 1, 1, 1};
        light.lighting.skyColor = kSky;
        light.lighting.fogStart = light.lighting.fogEnd = 1e6f;
        light.lighting.shadows = false;
    }

    // A wall facing the camera that fills the middle of the view.
    MeshVisual& wall(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> look) {
        SceneObject& o = scene.createObject("Wall");
        o.transform().setPosition({0, 0, 5});
        o.transform().setEulerDegrees({-90, 0, 0});
        return o.add<MeshVisual>(std::move(mesh), std::move(look));
    }

    DrawStats draw(int width = 32, int height = 32) { return drawPicture(width, height); }
    std::array<int, 3> middle() const { return pixel(target->width() / 2, target->height() / 2); }

    static std::array<int, 3> bytes(Color c) {
        auto b = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
        return {b(c.r), b(c.g), b(c.b)};
    }
};

void expectNear(const std::array<int, 3>& got, const std::array<int, 3>& want, int tolerance = 3) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "channel " << i;
}

TEST_F(GpuLifetime, PixelsAndGeometryChangedAfterTheUploadDrawAsTheyAreNow) {
    auto picture = Texture::create(1, 1, Color{1, 0, 0, 1});
    auto look = std::make_shared<Material>("Picture", Color{1, 1, 1, 1});
    look->texture = picture;
    auto mesh = planeMesh(20, 20);
    wall(mesh, look);
    draw();
    expectNear(middle(), {255, 0, 0});

    picture->setPixel(0, 0, Color{0, 1, 0, 1});
    draw();
    expectNear(middle(), {0, 255, 0});

    // The geometry shrinks to a sliver off to the side: the middle shows the sky again.
    const auto sliver = planeMesh(0.1f, 0.1f);
    std::vector<MeshVertex> moved = sliver->vertices();
    for (MeshVertex& v : moved) v.position.x += 8;
    ASSERT_TRUE(mesh->setGeometry(moved, sliver->indices()));
    draw();
    expectNear(middle(), bytes(kSky));
}

TEST_F(GpuLifetime, FreedMeshesAndTexturesNeverDrawWhatCameBefore) {
    // Each round makes a fresh mesh and texture, draws them and frees them, so the allocator hands
    // later rounds the same addresses; every picture must show the round's own colour.
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Color colour{static_cast<float>(round % 5) / 4, static_cast<float>(round % 3) / 2, 0, 1};
        auto look = std::make_shared<Material>("Paint", Color{1, 1, 1, 1});
        look->texture = Texture::create(2, 2, colour);
        MeshVisual& visual = wall(planeMesh(20, 20), std::move(look));
        draw();
        expectNear(middle(), bytes(colour));
        scene.destroyNow(visual.object());
    }
    draw();
    expectNear(middle(), bytes(kSky));
}

TEST_F(GpuLifetime, ASceneWithoutACameraDrawsTheSkyUntilOneComes) {
    wall(planeMesh(20, 20), std::make_shared<Material>("White", Color{1, 1, 1, 1}));
    scene.destroyNow(camera->object());
    EXPECT_EQ(draw().drawn, 0);
    expectNear(middle(), bytes(kSky));

    scene.createObject("NewEye").add<Camera>();
    EXPECT_EQ(draw().drawn, 1);
    expectNear(middle(), {255, 255, 255});
}

TEST_F(GpuLifetime, PicturesOfOddSizesReadBackRowForRow) {
    // A small white square straight ahead on the sky: the middle is white, the corners are sky, in
    // pictures whose rows are not a multiple of four bytes or of any power of two.
    wall(planeMesh(1, 1), std::make_shared<Material>("White", Color{1, 1, 1, 1}));
    constexpr std::array<std::array<int, 2>, 5> kSizes = {
        {{1, 1}, {333, 77}, {77, 333}, {1281, 721}, {3, 2}}};
    for (const auto& [width, height] : kSizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        draw(width, height);
        ASSERT_EQ(target->width(), width);
        ASSERT_EQ(target->height(), height);
        ASSERT_EQ(target->readPixels().size(), static_cast<std::size_t>(width) * height * 4);
        if (width < 20) continue;  // too small for the square to cover a whole pixel
        expectNear(middle(), {255, 255, 255});
        expectNear(pixel(0, 0), bytes(kSky));
        expectNear(pixel(width - 1, height - 1), bytes(kSky));
    }
}

}  // namespace
}  // namespace engine
