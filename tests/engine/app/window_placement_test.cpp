/*
 * Checks fitWindow against a table of display areas, comparing the exact box and then that it lies
 * inside the area.
 */
#include "engine/app/window_placement.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A 1280 x 720 window on displays of several sizes: always whole inside the usable area, centred in it.
TEST(WindowPlacement, TheWindowFitsTheUsableAreaAndIsCentredInIt) {
    struct Row {
        const char* name;
        ScreenBox usable;
        ScreenBox expected;
    };
    // Worked example, 1600 x 600: the height allows 600/720 of the wanted size, so the width is
    // 1066 after dropping the fraction, and x is (1600 - 1066) / 2 = 267.
    const Row rows[] = {
        {"1024 x 768: scaled to its width", {0, 0, 1024, 768}, {0, 96, 1024, 576}},
        {"full HD: as wanted, centred", {0, 0, 1920, 1080}, {320, 180, 1280, 720}},
        {"a top panel and a second display to the right", {1920, 32, 1366, 736}, {1963, 40, 1280, 720}},
        {"a short area: scaled to its height", {0, 0, 1600, 600}, {267, 0, 1066, 600}},
        {"exactly the wanted size", {0, 0, 1280, 720}, {0, 0, 1280, 720}},
        {"a display that reports no size", {0, 0, 0, 0}, {0, 0, 1280, 720}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenBox got = fitWindow(row.usable, 1280, 720);
        EXPECT_EQ(got, row.expected) << got.x << ", " << got.y << " " << got.w << " x " << got.h;
        // An area of no size cannot contain the window, so that row checks only the unscaled box
        // at the origin.
        if (row.usable.w > 0) {
            EXPECT_GE(got.x, row.usable.x);
            EXPECT_GE(got.y, row.usable.y);
            EXPECT_LE(got.x + got.w, row.usable.x + row.usable.w);
            EXPECT_LE(got.y + got.h, row.usable.y + row.usable.h);
        }
    }
}

}  // namespace
}  // namespace engine
