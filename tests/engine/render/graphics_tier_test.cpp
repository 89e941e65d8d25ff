/*
 * Checks the graphics tier, a static setting shared by the whole process: how set() limits and
 * logs a value, and which tier forRenderer() picks from a renderer's name.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/log.h"
#include "engine/render/graphics_tier.h"

namespace engine {
namespace {

class GraphicsTierSetting : public ::testing::Test {
  protected:
    // The tier outlives the fixture, so the default is put back here; otherwise the 3 left by the
    // last row would reach whichever test runs next.
    ~GraphicsTierSetting() override { GraphicsTier::set(GraphicsTier::kDefault); }
};

TEST_F(GraphicsTierSetting, DefaultsToOneAndClampsOutOfRangeWithALogLine) {
    EXPECT_EQ(GraphicsTier::current(), 1);
    struct Row {
        int asked, kept;
        bool logged;
    };
    // The kept range is 0 to 3: -1 becomes 0 and 7 becomes 3, each with an error logged.
    const std::array<Row, 5> rows{{{0, 0, false}, {3, 3, false}, {2, 2, false}, {-1, 0, true}, {7, 3, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        LogCapture log;
        GraphicsTier::set(row.asked);
        EXPECT_EQ(GraphicsTier::current(), row.kept);
        EXPECT_EQ(log.contains(LogLevel::Error, "render: graphics tier"), row.logged);
    }
}

TEST(GraphicsTierOfRenderer, SoftwareRasterisersAreTheLowestTier) {
    struct Row {
        const char* renderer;
        int tier;
    };
    // The AMD row also contains "LLVM", so matching on that word alone would wrongly put a real
    // GPU in tier 0.
    const std::array<Row, 5> rows{{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {"softpipe", 0},
        {"Google SwiftShader", 0},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", 1},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 1},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.renderer);
        EXPECT_EQ(GraphicsTier::forRenderer(row.renderer), row.tier);
    }
}

}  // namespace
}  // namespace engine
