#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
using testing::Placement;

// A pause menu: a canvas, a panel, a Resume button in the middle of the screen (590..690 x 310..410).
struct PauseMenu : testing::UiScene {
    // The order of these three members matters: each initializer uses the one declared before it,
    // and all of them need the UiScene base, which is built first.
    SceneObject& hud = canvas("Hud");
    SceneObject& pausePanel = panel("PausePanel", hud, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Button& resume = button("Resume", pausePanel);
};

// Googletest builds a new fixture for each test, so every test starts with an empty journal and an
// unpressed Resume button.
class ButtonsByName : public ::testing::Test, public PauseMenu {};

TEST_F(ButtonsByName, ClickRunsTheWholeTapOnce) {
    const UiResult result = ui.click("Resume");
    EXPECT_TRUE(result.ok()) << result.detail();
    EXPECT_EQ(journal, (Journal{"Resume.press", "Resume.release", "Resume.click"}));
    EXPECT_FALSE(resume.pressed());
}

TEST(ButtonFailures, ButtonsThatCannotBeClickedGiveAReason) {
    struct Row {
        const char* name;
        std::function<void(PauseMenu&)> setUp;
        const char* query;
        const char* reason;
    };
    const std::array<Row, 5> rows = {{
        {"hidden panel", [](PauseMenu& t) { t.pausePanel.setActive(false); }, "Resume",
         "hidden (object 'PausePanel' is inactive)"},
        {"disabled canvas", [](PauseMenu& t) { t.hud.get<Canvas>()->setEnabled(false); }, "Resume",
         "its canvas 'Hud' is disabled"},
        {"not clickable", [](PauseMenu& t) { t.resume.setClickable(false); }, "Resume", "not clickable"},
        {"button disabled", [](PauseMenu& t) { t.resume.setEnabled(false); }, "Resume",
         "Button component is disabled"},
        {"unknown name", [](PauseMenu&) {}, "Restart", "no button has that name"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new menu for each row keeps one row's hidden panel or disabled canvas from spoiling
        // the next.
        PauseMenu t;
        row.setUp(t);
        // Created after setUp, so the count below covers just the calls made by name.
        LogCapture log;
        // The braced list is evaluated left to right and in full before the loop body runs: click
        // first, then press. Both results must therefore carry the same reason.
        for (const UiResult& result : {t.ui.click(row.query), t.ui.press(row.query)}) {
            EXPECT_FALSE(result.ok());
            EXPECT_NE(
                result.detail().find("ui: no shown, enabled button named '" + std::string(row.query) + "'"),
                std::string::npos)
                << result.detail();
            EXPECT_NE(result.detail().find(row.reason), std::string::npos) << result.detail();
        }
        EXPECT_EQ(t.ui.findButton(row.query), nullptr);
        EXPECT_TRUE(t.journal.empty()) << "no handler runs";
        // One error for click and one for press; the findButton call above also misses but must
        // add none.
        EXPECT_EQ(log.count(LogLevel::Error), 2u);
    }
}

TEST_F(ButtonsByName, PressThenReleaseIsAClickAndReleaseWithoutPressIsAnError) {
    EXPECT_TRUE(ui.press("Resume").ok());
    EXPECT_TRUE(resume.pressed());
    EXPECT_TRUE(ui.press("Resume").ok());  // already down: nothing more
    EXPECT_EQ(journal, (Journal{"Resume.press"}));
    EXPECT_TRUE(ui.release("Resume").ok());
    EXPECT_EQ(journal, (Journal{"Resume.press", "Resume.release", "Resume.click"}));

    LogCapture log;
    const UiResult again = ui.release("Resume");
    EXPECT_FALSE(again.ok());
    EXPECT_NE(again.detail().find("is not pressed"), std::string::npos) << again.detail();
    // Still the three entries of the finished tap: a refused release runs no handler.
    EXPECT_EQ(journal.size(), 3u);
}

// A thumb held on a control that goes away: its release handler runs (what the press held is let go),
// no click follows, and the press does not survive to the control's return.
TEST(ButtonGoingAway, APressedButtonThatIsHiddenOrDisabledIsReleasedWithoutAClick) {
    struct Row {
        const char* name;
        std::function<void(PauseMenu&)> takeAway;
        std::function<void(PauseMenu&)> bringBack;
    };
    const std::array<Row, 5> rows = {{
        {"parent hidden", [](PauseMenu& t) { t.pausePanel.setActive(false); },
         [](PauseMenu& t) { t.pausePanel.setActive(true); }},
        {"button hidden", [](PauseMenu& t) { t.resume.object().setActive(false); },
         [](PauseMenu& t) { t.resume.object().setActive(true); }},
        {"button disabled", [](PauseMenu& t) { t.resume.setEnabled(false); },
         [](PauseMenu& t) { t.resume.setEnabled(true); }},
        {"not clickable", [](PauseMenu& t) { t.resume.setClickable(false); },
         [](PauseMenu& t) { t.resume.setClickable(true); }},
        {"canvas disabled", [](PauseMenu& t) { t.hud.get<Canvas>()->setEnabled(false); },
         [](PauseMenu& t) { t.hud.get<Canvas>()->setEnabled(true); }},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PauseMenu t;
        ASSERT_TRUE(t.ui.press("Resume").ok());
        row.takeAway(t);
        EXPECT_FALSE(t.resume.pressed());
        EXPECT_EQ(t.journal, (Journal{"Resume.press", "Resume.release"}));
        row.bringBack(t);
        LogCapture log;
        EXPECT_FALSE(t.ui.release("Resume").ok()) << "the press did not survive";
        EXPECT_EQ(t.journal, (Journal{"Resume.press", "Resume.release"}));
    }
}

TEST(ButtonGoingAway, ReleasedByTheRealPointerAfterwardsNothingMoreHappens) {
    PauseMenu t;
    t.ui.pointerDown({640, 360});
    t.pausePanel.setActive(false);
    t.pausePanel.setActive(true);
    t.ui.pointerUp({640, 360});
    EXPECT_EQ(t.journal, (Journal{"Resume.press", "Resume.release"}));
}

TEST_F(ButtonsByName, AHandlerThatHidesOrDestroysTheButtonStopsTheRestOfTheTap) {
    // Hiding in the press handler: the press is released there, so no click follows.
    Button& quit = button("Quit", pausePanel);
    quit.addPressHandler([this] { pausePanel.setActive(false); });
    EXPECT_TRUE(ui.click("Quit").ok());
    EXPECT_EQ(journal, (Journal{"Quit.press", "Quit.release"}));

    // Destroying at once in a release handler: later handlers of the button are not run.
    pausePanel.setActive(true);
    journal.clear();
    resume.clearHandlers();
    resume.addReleaseHandler([this] { scene.destroyNow(resume.object()); });
    resume.addReleaseHandler([this] { journal.push_back("after destroy"); });
    resume.addClickHandler([this] { journal.push_back("click after destroy"); });
    EXPECT_TRUE(ui.click("Resume").ok());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ui.findButton("Resume"), nullptr);
}

TEST_F(ButtonsByName, TheTopmostOfTwoShownButtonsWithOneNameIsClicked) {
    SceneObject& dialog = canvas("Dialog", 1);
    // This button journals Resume.click like the other one, then adds "dialog" from its extra
    // handler. The last entry therefore tells which of the two was clicked.
    button("Resume", dialog).addClickHandler([this] { journal.push_back("dialog"); });
    ASSERT_TRUE(ui.click("Resume").ok());
    EXPECT_EQ(journal.back(), "dialog");
    dialog.setActive(false);
    journal.clear();
    ASSERT_TRUE(ui.click("Resume").ok());
    EXPECT_EQ(journal.back(), "Resume.click");
}

TEST(UiSystemStart, CanvasesShownBeforeTheSystemExistsAreFound) {
    Scene scene;
    SceneObject& menu = scene.createObject("Menu");
    menu.add<Canvas>();
    scene.createObject("Play", &menu.transform()).add<Button>();
    // Added last on purpose: the system has to pick up a canvas that was already active, not just
    // those shown later.
    UiSystem& ui = scene.addSystem(std::make_unique<UiSystem>(scene));
    EXPECT_NE(ui.findButton("Play"), nullptr);
    EXPECT_EQ(ui.canvases().size(), 1u);
    menu.setActive(false);
    EXPECT_TRUE(ui.canvases().empty());
}

// Pointer routing. The Resume button (590..690 x 310..410 on screen) holds an icon that lets the
// pointer bubble up to it; a Blocker panel drawn later covers its right quarter.
class PointerOnButtons : public ButtonsByName {
  protected:
    void SetUp() override {
        panel("Icon", resume.object(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
        // The left edge is at 640 + 25 = 665 and the width is 100, so it spans 665..765 x 260..460
        // and hides 665..690 of the button.
        panel("Blocker", hud, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {25, 0}, {100, 200}});
    }
};

TEST_F(PointerOnButtons, ReleaseClicksOnlyOverThePressedButton) {
    struct Row {
        const char* name;
        Vec2 down;
        Vec2 up;
        Journal expected;
    };
    // The icon spans 630..650 x 350..370, so centre lands on it while edge lands on the bare
    // button. The point covered is within the button's bounds but also in the Blocker's 665..765.
    const Vec2 centre{640, 360}, edge{600, 320}, covered{680, 360}, outside{100, 100};
    const std::array<Row, 5> rows = {{
        {"down and up on it", edge, centre, {"Resume.press", "Resume.release", "Resume.click"}},
        {"down on it, up outside", centre, outside, {"Resume.press", "Resume.release"}},
        {"down outside, up on it", outside, centre, {}},
        {"down where a later panel covers it", covered, covered, {}},
        {"down on its icon", {640, 360}, {645, 365}, {"Resume.press", "Resume.release", "Resume.click"}},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        journal.clear();
        ui.pointerDown(row.down);
        ui.pointerUp(row.up);
        EXPECT_EQ(journal, row.expected);
        // Must hold after each row, including a release outside, since the rows share one button
        // and a leftover press would leak into the next.
        EXPECT_FALSE(resume.pressed());
    }
}

TEST_F(PointerOnButtons, HoverFollowsThePointerOverUsableButtons) {
    ui.pointerMove({640, 360});
    EXPECT_TRUE(resume.hovered());
    ui.pointerMove({100, 100});
    EXPECT_FALSE(resume.hovered());
    resume.setClickable(false);
    ui.pointerMove({640, 360});
    EXPECT_FALSE(resume.hovered());
}

TEST(PointerFromInput, ATapFromTheInputQueuePressesThenClicksInTheNextFrameWhilePaused) {
    Scene scene;
    InputSystem& input = scene.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = scene.addSystem(std::make_unique<UiSystem>(scene, &input));
    ui.setScreenSize({1920, 1080});
    SceneObject& hud = scene.createObject("Hud");
    hud.add<Canvas>();
    Journal journal;
    Button& pause = scene.createObject("Pause", &hud.transform()).add<Button>();
    // The scale is 1080 / 720 = 1.5, so 100 units become 150 pixels. The tap at y = 600 tests
    // this: unscaled, the button would end at y = 590 and be missed.
    pause.object().add<UiRect>().setSize({100, 100});  // centred: 885..1035 x 465..615 on this screen
    pause.addPressHandler([&] { journal.push_back("press"); });
    pause.addClickHandler([&] { journal.push_back("click"); });
    scene.clock().setSpeed(0);

    input.queuePointerPress({1000, 600});
    input.queuePointerRelease({1000, 600});
    // Press and release are queued together, yet one frame delivers only the press; the button is
    // seen held for a frame before the click. Clock speed 0 must not hold this up.
    scene.runFrame(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"press"}));
    EXPECT_TRUE(pause.pressed());
    scene.runFrame(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"press", "click"}));
}

TEST(UiScreen, BadScreenSizesAreRefusedWithOneErrorLine) {
    Scene scene;
    UiSystem ui(scene);
    LogCapture log;
    ui.setScreenSize({0, 720});
    ui.setScreenSize({1280, -1});
    EXPECT_EQ(ui.screenSize(), Canvas::kReferenceSize);
    // Both calls are refused, one for a zero width and one for a negative height, but the second
    // adds no further line.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "ui: screen size"));
}

}  // namespace
}  // namespace engine
