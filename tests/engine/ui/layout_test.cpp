/*
 * Checks the canvas scale and the layout of anchored rects against boxes worked out by hand. The
 * tables use screens of different shapes, so a row fails if either the scale or the anchoring goes
 * wrong. The last test takes two ways to the same box, asking an object for its rect and letting
 * the UiSystem walk the tree. Screen boxes count y down from the top, reference boxes count it up
 * from the bottom.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "ui_test_scene.h"

namespace engine {
namespace {

using testing::Placement;

void expectBox(const Box2& actual, const Box2& expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3f);
}

TEST(CanvasScale, ByHeightByWidthAndBetween) {
    struct Row {
        Vec2 screen;
        float match;
        float scale;
    };
    // Widths are measured against 1280 and heights against 720. At 2400 x 1080 these give 1.875
    // and 1.5, and the match factor takes the width at 0 and the height at 1.
    constexpr std::array<Row, 6> rows = {{
        {{1280, 720}, 1, 1},
        {{1920, 1080}, 1, 1.5f},
        {{2400, 1080}, 1, 1.5f},               // a wider phone: same height scale, more width
        {{2400, 1080}, 0, 1.875f},             // by width
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},  // geometric halfway between 2 and 1
        {{640, 360}, 1, 0.5f},
    }};
    Scene scene;
    Canvas& canvas = scene.createObject("Canvas").add<Canvas>();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.screen.x) + " x " + std::to_string(row.screen.y));
        canvas.setMatchFactor(row.match);
        EXPECT_NEAR(canvas.scaleFor(row.screen), row.scale, 1e-5f);
        const Vec2 area = canvas.areaFor(row.screen);
        EXPECT_NEAR(area.x * row.scale, row.screen.x, 1e-2f);
        EXPECT_NEAR(area.y * row.scale, row.screen.y, 1e-2f);
    }
}

TEST(Layout, AnchoredRectsOnTwoScreens) {
    struct Row {
        const char* name;
        Placement at;
        Box2 onReferenceScreen;  // 1280 x 720, screen pixels
        Box2 onWidePhone;        // 2400 x 1080: scale 1.5, 1600 x 720 reference pixels
    };
    // The size is added to the span between the anchors. With anchors from 0 to 1 a size of -20
    // leaves 1280 - 20 = 1260, and the centred pivot splits the gap into 10 on each side.
    const std::array<Row, 5> rows = {{
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}},
         {{540, 320}, {740, 400}},
         {{1050, 480}, {1350, 600}}},
        {"bottom left with a margin",
         {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 50}},
         {{20, 650}, {120, 700}},
         {{30, 975}, {180, 1050}}},
        {"top right with a margin",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
         {{1170, 10}, {1270, 60}},
         {{2235, 15}, {2385, 90}}},
        {"stretched with a 10 px inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
         {{10, 10}, {1270, 710}},
         {{15, 15}, {2385, 1065}}},
        {"bar stretched along the top",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}},
         {{0, 0}, {1280, 60}},
         {{0, 0}, {2400, 90}}},
    }};
    testing::UiScene s;
    SceneObject& canvas = s.canvas("Hud");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const UiRect& rect = *s.placed(row.name, canvas, row.at).get<UiRect>();
        expectBox(rect.screenRect({1280, 720}), row.onReferenceScreen);
        expectBox(rect.screenRect({2400, 1080}), row.onWidePhone);
    }
    // Reference pixels run up from the bottom left.
    expectBox(s.scene.find("bottom left with a margin")->get<UiRect>()->referenceRect({2400, 1080}),
              {{20, 20}, {120, 70}});
}

TEST(Layout, NestedRectsFollowTheirParentAndAgreeWithTheTreeWalk) {
    testing::UiScene s;
    s.ui.setScreenSize({1920, 1080});
    SceneObject& canvas = s.canvas("Hud");
    // A 400 x 300 window in the bottom left corner, a plain group filling it, a close box in its top right.
    SceneObject& window = s.panel("Window", canvas, {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {400, 300}});
    // The group has no UiRect of its own, so it has to pass its parent's box on to the close box.
    SceneObject& group = s.scene.createObject("Group", &window.transform());
    SceneObject& close = s.panel("Close", group, {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}});

    // The window's top right corner is at 40 + 400 = 440 and 40 + 300 = 340. Moving in by 5 gives
    // the maximum 435, 335, and the 30 x 30 size gives the minimum.
    expectBox(close.get<UiRect>()->referenceRect(s.ui.screenSize()), {{405, 305}, {435, 335}});
    expectBox(uiScreenRect(group, s.ui.screenSize()), uiScreenRect(window, s.ui.screenSize()));

    std::map<std::string, Box2> walked;
    s.ui.visitShown([&](SceneObject& object, const Box2& rect) { walked[object.name()] = rect; });
    // Fatal, because at() below throws for a name the walk did not deliver.
    ASSERT_EQ(walked.size(), 4u);
    for (SceneObject* object : {&canvas, &window, &group, &close}) {
        SCOPED_TRACE(object->name());
        expectBox(walked.at(object->name()), uiScreenRect(*object, s.ui.screenSize()));
    }
    // The loop compares two computations with each other; this ties one of them to known numbers.
    expectBox(walked.at("Hud"), {{0, 0}, {1920, 1080}});
}

}  // namespace
}  // namespace engine
