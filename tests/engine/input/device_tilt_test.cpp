// Motion sensor readings into gravity along the screen's axes, checked against poses whose gravity is
// known: lying on its back, standing up in front of the player, and in both landscape turns.
#include "engine/input/device_tilt.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(DeviceTilt, AccelerometerReadingsInTheScreensAxes) {
    struct Row {
        const char* what;
        Vec3 reading;  // m/s^2, device axes, pointing away from the ground
        int screenTurn;
        Vec3 gravity;
    };
    constexpr float g = 9.80665f;
    const std::array<Row, 7> rows{{
        {"on its back", {0, 0, g}, 0, {0, 0, -1}},
        {"on its back, landscape", {0, 0, g}, 90, {0, 0, -1}},
        {"portrait, standing up", {0, g, 0}, 0, {0, -1, 0}},
        // Turned a quarter counterclockwise: the device's right edge is the top of the screen.
        {"landscape, standing up", {g, 0, 0}, 90, {0, -1, 0}},
        {"landscape the other way, standing up", {-g, 0, 0}, 270, {0, -1, 0}},
        {"upside down portrait", {0, -g, 0}, 180, {0, -1, 0}},
        // In landscape the device's top (its y) is the screen's left: that edge raised leans right.
        {"landscape, leaning right", {0.5f * g, 0.5f * g, 0}, 90, {0.5f, -0.5f, 0}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectNear(gravityFromAccelerometer(row.reading, row.screenTurn), row.gravity);
    }
    SCOPED_TRACE("no reading, and a turn past a whole one");
    expectNear(gravityFromAccelerometer({0, 0, 0}, 0), {0, -1, 0});
    expectNear(gravityFromAccelerometer({g, 0, 0}, 450), {0, -1, 0});
}

TEST(DeviceTilt, BrowserOrientationAnglesInTheScreensAxes) {
    struct Row {
        const char* what;
        float beta, gamma;
        int screenTurn;
        Vec3 gravity;
    };
    const std::array<Row, 5> rows{{
        {"flat on its back", 0, 0, 0, {0, 0, -1}},
        {"standing up, portrait", 90, 0, 0, {0, -1, 0}},
        {"right edge down, portrait", 0, 90, 0, {1, 0, 0}},
        // Landscape with the top to the left, held up: the device's right edge points up, gamma -90.
        {"standing up, landscape", 0, -90, 90, {0, -1, 0}},
        {"lying back 30 degrees from upright, landscape", 0, -60, 90, {0, -0.8660254f, -0.5f}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectNear(gravityFromOrientation(row.beta, row.gamma, row.screenTurn), row.gravity);
    }
}

}  // namespace
}  // namespace engine
