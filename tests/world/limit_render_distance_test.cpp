/*
 * Checks that the component copies its layer records into its camera's cullDistances once, in its
 * creation hook. The records must be in place before that hook runs, so addLimit opens a creation
 * batch, fills the component and then closes the batch. Layers without a record keep the distance
 * 0, which leaves them drawn to the far plane. Records that name no layer, and an object without a
 * camera, are reported through the log.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "world/limit_render_distance.h"

namespace world {
namespace {

// Layer names of these tests; the layer table is process-wide, so a name is taken only once.
int namedLayer(int index, const char* name) {
    // If the name is already in the table, the index asked for is ignored and the existing one is
    // returned, so callers must use the result.
    if (engine::Layers::byName(name) < 0) engine::Layers::setName(index, name);
    return engine::Layers::byName(name);
}

class RenderDistance : public ::testing::Test {
  protected:
    RenderDistance() : props(namedLayer(20, "WorldTestProps")), lamps(namedLayer(21, "WorldTestLamps")) {}

    // The component with its records set before its creation hook, as the scene builds it.
    LimitRenderDistance& addLimit(std::vector<LayerRenderLimitData> records, bool withCamera = true) {
        scene.beginCreationBatch();
        engine::SceneObject& o = scene.createObject("MainCamera");
        if (withCamera) o.add<engine::Camera>();
        auto& limit = o.add<LimitRenderDistance>();
        limit.RenderLimitData = std::move(records);
        scene.endCreationBatch();
        return limit;
    }

    engine::Scene scene;
    engine::LogCapture log;
    const int props, lamps;
};

TEST_F(RenderDistance, EachRecordSetsItsLayersDistanceAndTheRestDrawToTheFarPlane) {
    // Both indexes are used on arrays below, so a negative one has to stop the test here.
    ASSERT_GE(props, 0);
    ASSERT_GE(lamps, 0);
    LimitRenderDistance& limit =
        addLimit({{"WorldTestProps", 60}, {"WorldTestLamps"}, {"WorldTestProps", 45}});
    ASSERT_TRUE(limit.SelfCamera);
    std::array<float, engine::Layers::kCount> expected{};
    expected[props] = 45;   // the later record for the same layer wins
    expected[lamps] = 200;  // the record's default distance
    EXPECT_EQ(limit.SelfCamera->cullDistances, expected);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);

    limit.RenderLimitData.push_back({"WorldTestLamps", 10});
    scene.runFrame(1.0 / 60.0);
    EXPECT_EQ(limit.SelfCamera->cullDistances[lamps], 200) << "distances are set once, at creation";
}

TEST_F(RenderDistance, ARecordNamingNoLayerIsOneErrorLineNamingItAndIsSkipped) {
    // The unknown name and the empty one cost one error line each, and the valid record between
    // them must still set its 80.
    LimitRenderDistance& limit = addLimit({{"NoSuchLayerAnywhere", 30}, {"WorldTestLamps", 80}, {"", 5}});
    ASSERT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"NoSuchLayerAnywhere\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"\""));
    std::array<float, engine::Layers::kCount> expected{};
    expected[lamps] = 80;
    EXPECT_EQ(limit.SelfCamera->cullDistances, expected);
}

TEST_F(RenderDistance, WithoutACameraItLogsTheQuotedErrorAndChangesNothing) {
    LimitRenderDistance& limit = addLimit({{"WorldTestProps", 60}}, false);
    EXPECT_FALSE(limit.SelfCamera);
    // Counts lines of every level, so the error must be the only thing logged.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "LimitRenderDistance was not attached to a camera!");
}

}  // namespace
}  // namespace world
