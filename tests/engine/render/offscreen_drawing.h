#pragma once
// A scene drawn by the SceneRenderer on an offscreen context (EGL surfaceless, Mesa llvmpipe on machines
// without a GPU) into a picture of a chosen size, for tests that check pixels. The scene has a main
// camera; a test adds its light and things.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/frame_target.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/particle_simulator.h"
#include "engine/render/scene_renderer.h"

namespace engine::testing {

class OffscreenDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        auto created = OffscreenContext::create();
        ASSERT_TRUE(created) << created.detail();
        context = std::move(*created);
        textures = std::make_unique<GpuTextureCache>();
        renderer = std::make_unique<SceneRenderer>(*textures);
        ASSERT_EQ(renderer->error(), "");
        target = std::make_unique<FrameTarget>();
        camera = &scene.createObject("Eye").add<Camera>();
        camera->isMain = true;
    }
    void TearDown() override {
        // The GL objects go while their context is still current.
        target.reset();
        renderer.reset();
        textures.reset();
    }

    // Runs a frame (the visibility reports included) and draws it into a picture of that size.
    DrawStats drawPicture(int width, int height, const ParticleSimulator* particles = nullptr) {
        scene.runFrame(1.0 / 60);
        target->bind(width, height);
        return renderer->draw(scene, width, height, particles);
    }

    // The pixel at (x, y) from the top left, 0..255 per channel.
    std::array<int, 3> pixel(int x, int y) const {
        const auto pixels = target->readPixels();
        const auto i = (static_cast<std::size_t>(y) * target->width() + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    Scene scene;
    Camera* camera = nullptr;
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<GpuTextureCache> textures;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<FrameTarget> target;
};

}  // namespace engine::testing
