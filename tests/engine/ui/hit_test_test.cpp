#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/ui/text_label.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

using testing::Placement;

Placement cover() {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}
Placement box(Vec2 anchor, Vec2 size) {
    return {anchor, anchor, {0.5f, 0.5f}, {0, 0}, size};
}

// On a 1280 x 720 screen (screen y runs down from the top):
//   Popup canvas (sort order 5, made first): Popup 1052..1252 x 22..122.
//   Main canvas (sort order 0): Backdrop covers all; Left 120..520 and Right 312..712 (a later sibling)
//   over 160..560; RightChild 462..562 x 310..410 inside Right; then three full covers that must not
//   catch: HiddenTop (inactive), OffPanel (Panel component disabled), Caption (a label).
//   Ghost canvas (sort order 10, disabled): a full cover.
struct LayeredScreen : testing::UiScene {
    LayeredScreen() {
        SceneObject& popupCanvas = canvas("PopupCanvas", 5);
        panel("Popup", popupCanvas, box({0.9f, 0.9f}, {200, 100}));

        SceneObject& main = canvas("Main", 0);
        panel("Backdrop", main, cover());
        panel("Left", main, box({0.25f, 0.5f}, {400, 400}));
        SceneObject& right = panel("Right", main, box({0.4f, 0.5f}, {400, 400}));
        panel("RightChild", right, box({0.5f, 0.5f}, {100, 100}));
        panel("HiddenTop", main, cover()).setActive(false);
        panel("OffPanel", main, cover()).get<Panel>()->setEnabled(false);
        placed("Caption", main, cover()).add<TextLabel>("Paused");

        SceneObject& ghost = canvas("Ghost", 10);
        panel("GhostCover", ghost, cover());
        ghost.get<Canvas>()->setEnabled(false);
    }
};

TEST(HitTest, TheTopmostShownCatchingElementWins) {
    struct Row {
        const char* why;
        Vec2 point;
        const char* expected;  // nullptr: nothing
    };
    constexpr std::array<Row, 8> rows = {{
        {"only Left", {200, 360}, "Left"},
        {"later sibling over earlier", {400, 360}, "Right"},
        {"child over parent", {500, 360}, "RightChild"},
        {"higher sort order over a canvas made later", {1100, 50}, "Popup"},
        {"max edge of Popup is outside it", {1252, 50}, "Backdrop"},
        {"min edge of Popup is inside it", {1052, 22}, "Popup"},
        {"hidden, disabled and label covers let the pointer through", {1000, 650}, "Backdrop"},
        {"off the screen", {-1, 360}, nullptr},
    }};
    LayeredScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SceneObject* hit = screen.ui.hitTest(row.point);
        if (!row.expected) {
            EXPECT_EQ(hit, nullptr) << hit->name();
        } else {
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->name(), row.expected);
        }
    }
}

TEST(HitTest, OtherScreenSizesHitWhatTheLayoutScaledThere) {
    // The layout is made for 1280 x 720 and scaled by height: on a screen of the same shape every point
    // scales with it; a wider screen gives the canvas more room, so the anchored Popup moves right.
    struct Row {
        Vec2 screen;
        Vec2 point;  // on that screen
        const char* expected;
    };
    constexpr std::array<Row, 9> rows = {{
        {{1920, 1080}, Vec2(200, 360) * 1.5f, "Left"},
        {{1920, 1080}, Vec2(500, 360) * 1.5f, "RightChild"},
        {{1920, 1080}, Vec2(1100, 50) * 1.5f, "Popup"},
        {{640, 360}, Vec2(400, 360) * 0.5f, "Right"},
        {{640, 360}, Vec2(1251, 50) * 0.5f, "Popup"},
        {{640, 360}, Vec2(1253, 50) * 0.5f, "Backdrop"},
        {{2400, 1080}, Vec2(1100, 50) * 1.5f, "Backdrop"},
        {{2400, 1080}, {2160, 108}, "Popup"},  // 0.9 of the 1600 x 720 canvas, times 1.5
        {{2400, 1080}, Vec2(200, 360) * 1.5f, "Left"},
    }};
    LayeredScreen screen;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.screen.x << "x" << row.screen.y << " at " << row.point.x << ", " << row.point.y);
        screen.ui.setScreenSize(row.screen);
        SceneObject* hit = screen.ui.hitTest(row.point);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), row.expected);
    }
}

TEST(HitTest, ShowingAndReorderingCanvasesChangesTheTopmost) {
    LayeredScreen screen;
    screen.scene.find("Ghost")->get<Canvas>()->setEnabled(true);
    EXPECT_EQ(screen.ui.hitTest({200, 360})->name(), "GhostCover");
    screen.scene.find("Ghost")->setActive(false);
    screen.scene.find("Main")->get<Canvas>()->setSortOrder(6);
    EXPECT_EQ(screen.ui.hitTest({1100, 50})->name(), "Backdrop");
    EXPECT_EQ(screen.ui.canvases().back()->object().name(), "Main");
}

}  // namespace
}  // namespace engine
