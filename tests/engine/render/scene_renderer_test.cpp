// The scene renderer on an offscreen context: repeated meshes batch into instanced calls, the camera's
// test decides what is drawn, material colour and texture offset reach the pixels, and particles add
// one call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "engine/render/graphics_tier.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sky_light.h"
#include "tests/engine/render/offscreen_drawing.h"

namespace engine {
namespace {

class SceneDrawing : public testing::OffscreenDrawing {
  protected:
    static constexpr int kSize = 64;  // pixels

    void SetUp() override {
        OffscreenDrawing::SetUp();
        if (HasFatalFailure()) return;
        camera->aspect = 1;  // the picture's, as a window keeps it, so the reports see what is drawn
        // Full light from the camera's side, no fog: surfaces show close to their colour.
        light = &scene.createObject("Sun").add<SkyLight>();
        light->transform().lookAt({0, 0, 1});
        light->lighting.skyAmbient = light->lighting.groundAmbient = {0, 0, 0, 1};
        light->lighting.fogStart = light->lighting.fogEnd = 1e6f;
        light->lighting.shadows = false;
    }

    MeshVisual& add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material, Vec3 at) {
        SceneObject& o = scene.createObject("Thing");
        o.transform().setPosition(at);
        return o.add<MeshVisual>(mesh, material);
    }

    DrawStats draw(const ParticleSimulator* particles = nullptr) {
        return drawPicture(kSize, kSize, particles);
    }

    SkyLight* light = nullptr;
};

TEST_F(SceneDrawing, RepeatedMeshesShareOneInstancedCallPerMeshAndTexture) {
    auto box = boxMesh(Vec3(0.5f));
    auto grey = std::make_shared<Material>("Grey", Color{0.5f, 0.5f, 0.5f, 1});
    auto brick = std::make_shared<Material>("Brick", Color{1, 0.5f, 0.4f, 1});
    brick->texture = Texture::create(4, 4, Color{1, 1, 1, 1});
    auto glass = std::make_shared<Material>("Glass", Color{0.6f, 0.8f, 1, 0.5f});
    for (int i = 0; i < 100; ++i) {
        // Per-instance colours do not split a batch.
        auto own = std::make_shared<Material>(*grey);
        own->color.r = static_cast<float>(i) / 100;
        add(box, i % 2 ? own : grey,
            {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 20});
    }
    for (int i = 0; i < 30; ++i) add(box, brick, {static_cast<float>(i) * 0.3f - 4, 0, 15});
    add(box, glass, {0, 0, 10});
    add(box, grey, {0, 0, -10});  // behind the camera: not drawn

    const DrawStats stats = draw();
    EXPECT_EQ(stats.drawn, 131);
    EXPECT_EQ(stats.drawCalls, 3) << "plain boxes, textured boxes, the see-through one";
    light->lighting.shadows = true;
    EXPECT_EQ(draw().drawCalls, 5) << "the two opaque batches again, into the shadow map";
}

TEST_F(SceneDrawing, TheSunCastsShadowsAboveTheLowestTier) {
    // A wall ahead facing us, a box before it, the sun from behind the left shoulder: the box's shadow
    // falls on the wall 4 m to the right of the box.
    auto white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    MeshVisual& wall = add(planeMesh(40, 40), white, {0, 0, 10});
    wall.transform().setEulerDegrees({-90, 0, 0});
    add(boxMesh(Vec3(2)), white, {0, 0, 6});
    light->transform().lookAt(light->transform().position() + Vec3(1, 0, 1));
    const auto shadowed = [&] { return pixel(54, 32)[0]; };
    const auto open = [&] { return pixel(10, 32)[0]; };

    light->lighting.shadows = true;
    GraphicsTier::set(1);
    draw();
    EXPECT_LT(shadowed(), open() / 2) << "the box shades the wall";
    GraphicsTier::set(GraphicsTier::kLowest);
    draw();
    EXPECT_NEAR(shadowed(), open(), 3) << "the lowest tier draws no shadows";
    GraphicsTier::set(GraphicsTier::kDefault);
}

// Flat ground turns casting off: it still takes the shadows of others, and the shadow pass leaves it out.
TEST_F(SceneDrawing, ARendererThatCastsNoShadowIsLeftOutOfTheShadowPass) {
    auto white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    MeshVisual& wall = add(planeMesh(40, 40), white, {0, 0, 10});
    wall.transform().setEulerDegrees({-90, 0, 0});
    MeshVisual& box = add(boxMesh(Vec3(2)), white, {0, 0, 6});
    light->transform().lookAt(light->transform().position() + Vec3(1, 0, 1));
    light->lighting.shadows = true;
    GraphicsTier::set(1);
    const auto shadowed = [&] { return pixel(54, 32)[0]; };
    const auto open = [&] { return pixel(10, 32)[0]; };

    EXPECT_EQ(draw().drawCalls, 4) << "wall and box, each into the shadow map and the picture";
    wall.setCastsShadows(false);
    EXPECT_EQ(draw().drawCalls, 3) << "only the box into the shadow map";
    EXPECT_LT(shadowed(), open() / 2) << "the wall still takes the box's shadow";
    box.setCastsShadows(false);
    EXPECT_EQ(draw().drawCalls, 2) << "no shadow pass with nothing to cast";
    EXPECT_NEAR(shadowed(), open(), 3);
    GraphicsTier::set(GraphicsTier::kDefault);
}

TEST_F(SceneDrawing, LayerDistanceAndDisabledRenderersKeepThingsOffThePicture) {
    auto box = boxMesh(Vec3(4));
    auto white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    MeshVisual& far = add(box, white, {0, 0, 30});
    far.object().setLayer(3);
    camera->cullDistances[3] = 20;
    EXPECT_EQ(draw().drawn, 0);
    camera->cullDistances[3] = 0;  // 0: up to the far plane
    EXPECT_EQ(draw().drawn, 1);
    far.setEnabled(false);
    EXPECT_EQ(draw().drawn, 0);
}

TEST_F(SceneDrawing, DrawsExactlyWhatTheVisibilityReportsCallSeen) {
    // One camera: the renderers drawn and those the headless reports call visible are the same set.
    camera->cullDistances[1] = 25;
    camera->drawnLayers &= ~(1u << 2);
    auto box = boxMesh(Vec3(1.5f));
    auto white = std::make_shared<Material>("White", Color{1, 1, 1, 1});
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> across(-30, 30), ahead(-10, 60);
    std::vector<MeshVisual*> all;
    for (int i = 0; i < 300; ++i) {
        MeshVisual& r = add(box, white, {across(random), across(random) / 4, ahead(random)});
        r.object().setLayer(i % 3);
        all.push_back(&r);
    }
    const DrawStats stats = draw();
    const auto seen =
        std::count_if(all.begin(), all.end(), [](const MeshVisual* r) { return r->isVisible(); });
    EXPECT_GT(seen, 10);
    EXPECT_LT(seen, 290);
    EXPECT_EQ(stats.drawn, seen);
}

TEST_F(SceneDrawing, EachPartOfAMeshTakesTheMaterialOfItsIndex) {
    // A wall of two quads, the left one the first part: paint and glass, then the whole list swapped
    // for a burnt look, then a list too short for the second part.
    auto mesh = Mesh::fromTriangles("body",
                                    {{-10, -10, 0},
                                     {0, -10, 0},
                                     {0, 10, 0},
                                     {-10, 10, 0},
                                     {0, -10, 0},
                                     {10, -10, 0},
                                     {10, 10, 0},
                                     {0, 10, 0}},
                                    {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5});
    ASSERT_TRUE(mesh->setSubMeshes({{0, 6}, {6, 6}}));
    auto paint = std::make_shared<Material>("Paint", Color{1, 0, 0, 1});
    auto glass = std::make_shared<Material>("Glass", Color{0, 1, 0, 1});
    MeshVisual& body = add(mesh, paint, {0, 0, 5});
    body.setMaterials({paint, glass});
    const auto left = [&] { return pixel(16, 32); };
    const auto right = [&] { return pixel(48, 32); };

    DrawStats stats = draw();
    EXPECT_EQ(stats.drawn, 1);
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_GT(left()[0], 200);
    EXPECT_LT(left()[1], 30);
    EXPECT_GT(right()[1], 200);
    EXPECT_LT(right()[0], 30);

    auto burnt = std::make_shared<Material>("Burnt", Color{0.1f, 0.1f, 0.1f, 1});
    body.setMaterials(std::vector<std::shared_ptr<Material>>(body.materials().size(), burnt));
    draw();
    EXPECT_LT(left()[0], 60);
    EXPECT_EQ(left(), right());

    body.setMaterials({paint});
    draw();
    EXPECT_GT(right()[0], 200) << "a part without a material draws plain white";
    EXPECT_GT(right()[1], 200);
}

TEST_F(SceneDrawing, TextureOffsetShiftsThePicture) {
    // Left half black, right half white; the plane faces the camera and fills the view.
    auto stripes = Texture::create(2, 1, Color{0, 0, 0, 1});
    stripes->setPixel(1, 0, Color{1, 1, 1, 1});
    auto look = std::make_shared<Material>("Stripes", Color{1, 1, 1, 1});
    look->texture = stripes;
    MeshVisual& wall = add(planeMesh(20, 20), look, {0, 0, 5});
    wall.transform().setEulerDegrees({-90, 0, 0});  // from facing up to facing the camera

    draw();
    const int leftBefore = pixel(16, 32)[0], rightBefore = pixel(48, 32)[0];
    EXPECT_NE(leftBefore > 128, rightBefore > 128) << "the two halves differ";
    look->textureOffset = {0.5f, 0};
    draw();
    EXPECT_EQ(pixel(16, 32)[0] > 128, rightBefore > 128) << "half a texture over, the halves swap";
    EXPECT_EQ(pixel(48, 32)[0] > 128, leftBefore > 128);
}

TEST_F(SceneDrawing, ParticlesInViewAddOneBlendedCall) {
    SceneObject& emitter = scene.createObject("Sparks");
    emitter.transform().setPosition({0, 0, 8});
    auto& effect = emitter.add<ParticleEffect>();
    effect.startColor = {1, 1, 0, 1};
    effect.startSpeed = 0.5f;
    effect.startSize = 3;
    effect.endSize = 3;
    scene.runFrame(1.0 / 60);  // scene start: the effect plays
    ParticleSimulator particles;
    particles.prewarm(scene, 1);
    ASSERT_GT(particles.particleCount(), 0u);

    const DrawStats stats = draw(&particles);
    EXPECT_EQ(stats.drawCalls, 1);
    const auto middle = pixel(32, 32);
    EXPECT_GT(middle[0], middle[2] + 30) << "yellow sparks over the blue sky";
}

}  // namespace
}  // namespace engine
