/*
 * Runs a scene frame by frame and compares the water material's texture offset and alpha with
 * sines and cosines of the scene's game time. The fixture owns the scene, and each test reads the
 * clock after its last frame, since the expected values depend on that time alone. The switch that
 * stops the animation is static and so shared by every water and every test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "world/moving_water_singleton.h"

namespace world {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Water : public ::testing::Test {
  protected:
    // The missing-material test leaves the static switch off, so it is turned on before and after
    // each test; otherwise the result would depend on the order of the tests.
    Water() { MovingWaterSingleton::playing = true; }
    ~Water() override { MovingWaterSingleton::playing = true; }

    MovingWaterSingleton& addWater(std::shared_ptr<engine::Material> material) {
        // The material is set only after add() has returned, so this must happen before the first
        // frame runs.
        auto& water = scene.createObject("Water").add<MovingWaterSingleton>();
        water.m_SelfMaterial = std::move(material);
        return water;
    }

    engine::Scene scene;
};

TEST_F(Water, DefaultWavesAtTimeZeroGiveTheQuotedOffset) {
    const MovingWaterSingleton water;
    const engine::Vec2 offset = water.OffsetAt(0);
    // At time zero both sines are 0 and both cosines are 1, so y is just the sum of the two
    // amplitudes, -0.01.
    EXPECT_FLOAT_EQ(offset.x, 0);
    EXPECT_FLOAT_EQ(offset.y, 0.06f - 0.07f);
}

TEST_F(Water, EachFrameMovesTheTextureAlongBothWavesXBySineYByCosine) {
    auto material = std::make_shared<engine::Material>("water", engine::Color{0.1f, 0.3f, 0.5f, 0.8f});
    MovingWaterSingleton& water = addWater(material);
    for (int i = 0; i < 90; ++i) scene.runFrame(kFrame);
    const double t = scene.clock().gameTime();
    // The formula written out independently, with the default wave settings.
    const double x = std::sin(t * 0.2) * 0.07 + std::sin(t * 0.22) * -0.1;
    const double y = std::cos(t * 0.28) * 0.06 + std::cos(t * 0.24) * -0.07;
    EXPECT_NEAR(material->textureOffset.x, x, 1e-6);
    EXPECT_NEAR(material->textureOffset.y, y, 1e-6);
    EXPECT_EQ(material->color, (engine::Color{0.1f, 0.3f, 0.5f, 0.8f})) << "transparency is off by default";

    water.m_useSecondSineWave = false;
    // The two axes get different values with opposite signs, so swapped axes would show.
    water.m_sineOffsetXY = {0.5f, -0.25f};
    scene.runFrame(kFrame);
    const double t2 = scene.clock().gameTime();
    EXPECT_NEAR(material->textureOffset.x, std::sin(t2 * 0.2) * 0.07 + 0.5, 1e-6);
    EXPECT_NEAR(material->textureOffset.y, std::cos(t2 * 0.28) * 0.06 - 0.25, 1e-6);
}

TEST_F(Water, TheTransparencyPulseRewritesOnlyTheAlpha) {
    auto material = std::make_shared<engine::Material>("water", engine::Color{0.1f, 0.3f, 0.5f, 0.8f});
    MovingWaterSingleton& water = addWater(material);
    water.m_ChangeTransparency = true;
    for (int i = 0; i < 45; ++i) scene.runFrame(kFrame);
    const double t = scene.clock().gameTime();
    // The pulse stays between 0.526 and 0.674, so the starting alpha of 0.8 could not pass by
    // chance. At about 0.75 s it is near 0.65.
    EXPECT_NEAR(material->color.a, std::sin(t * 1.0) * 0.074 + 0.6, 1e-6);
    EXPECT_EQ(water.cachedColor.a, material->color.a);
    EXPECT_EQ(material->color.r, 0.1f);
    EXPECT_EQ(material->color.g, 0.3f);
    EXPECT_EQ(material->color.b, 0.5f);
}

TEST_F(Water, AWaterWithoutAMaterialStopsEveryWaterAnimation) {
    engine::LogCapture log;
    auto material = std::make_shared<engine::Material>("water");
    addWater(material);
    addWater(nullptr);
    for (int i = 0; i < 30; ++i) scene.runFrame(kFrame);
    EXPECT_FALSE(MovingWaterSingleton::playing);
    // Thirty frames but a single error: the report must not repeat every frame.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "MovingWaterSingleton: Error, please supply a material"));
    // The first water's scene start ran before the second turned the switch off; since then nothing moves.
    const engine::Vec2 stopped = material->textureOffset;
    for (int i = 0; i < 30; ++i) scene.runFrame(kFrame);
    EXPECT_EQ(material->textureOffset, stopped);
}

}  // namespace
}  // namespace world
