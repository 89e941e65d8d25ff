/*
 * Checks the fill level an Image stores and the lookup of label text and image fill by object
 * name. The fill tests write levels and read them back, with rounding and out-of-range values
 * among them. The lookup tests share ResultsScreen, which holds two objects with one name to show
 * which of them answers.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "ui_test_scene.h"

namespace engine {
namespace {

TEST(ImageFill, TenStepsOfOneTenthEmptyItAndAnEleventhFindsZero) {
    Scene scene;
    Image& fuel = scene.createObject("Fuel").add<Image>();
    // Subtracting 0.1f repeatedly gathers rounding error, so ten steps from 1 need not land on
    // exact zero; the setter has to absorb the remainder.
    for (int step = 1; step <= 9; ++step) fuel.setFillLevel(fuel.fillLevel() - 0.1f);
    EXPECT_GT(fuel.fillLevel(), 0.05f);
    fuel.setFillLevel(fuel.fillLevel() - 0.1f);
    EXPECT_EQ(fuel.fillLevel(), 0.0f) << "the tenth step empties it exactly";
    fuel.setFillLevel(fuel.fillLevel() - 0.1f);
    EXPECT_EQ(fuel.fillLevel(), 0.0f);
}

// Besides clamping, values very close to an end snap to it: 0.999999 reads back as 1 and 1e-6 as
// 0, while 0.5 is kept as written.
TEST(ImageFill, EveryWriteIsHeldInZeroToOne) {
    struct Row {
        float written;
        float read;
    };
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr std::array<Row, 7> rows = {{
        {1.5f, 1},
        {-0.2f, 0},
        {0.5f, 0.5f},
        {0.999999f, 1},
        {1e-6f, 0},
        {inf, 1},
        {-inf, 0},
    }};
    Scene scene;
    Image& gauge = scene.createObject("Gauge").add<Image>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        gauge.setFillLevel(row.written);
        EXPECT_EQ(gauge.fillLevel(), row.read);
    }
}

struct ResultsScreen : testing::UiScene {
    ResultsScreen() {
        SceneObject& hud = canvas("Hud");
        placed("Score", hud).add<TextLabel>("120");
        // Made before the shown Results object, so a lookup that took the first match would return
        // "stale".
        SceneObject& old = placed("Results", hud);
        old.add<TextLabel>("stale");
        old.setActive(false);
        placed("Results", hud).add<TextLabel>("Best 300");
        placed("Fuel", hud).add<Image>().setFillLevel(0.25f);
    }
};

TEST(ElementLookup, LabelTextAndImageFillByNamePreferShownElements) {
    ResultsScreen screen;
    EXPECT_EQ(screen.ui.labelText("Score"), "120");
    EXPECT_EQ(screen.ui.labelText("Results"), "Best 300") << "the shown one, not the hidden one made first";
    EXPECT_EQ(screen.ui.imageFill("Fuel"), 0.25f);
    screen.scene.find("Score")->setActive(false);
    EXPECT_EQ(screen.ui.labelText("Score"), "120") << "a hidden label still answers when it is the only one";
    // Two objects are named Results, so this passes only if scene.find and labelText both settle
    // on the shown one.
    screen.scene.find("Results")->get<TextLabel>()->setText("Best 310");
    EXPECT_EQ(screen.ui.labelText("Results"), "Best 310");
}

TEST(ElementLookup, UnknownNamesGiveNothingAndAnErrorLine) {
    ResultsScreen screen;
    LogCapture log;
    // Both names exist in the scene but on the other kind of element, so the lookup must match
    // type as well as name.
    EXPECT_EQ(screen.ui.labelText("Fuel"), std::nullopt) << "an image is not a label";
    EXPECT_EQ(screen.ui.imageFill("Score"), std::nullopt);
    EXPECT_TRUE(log.contains(LogLevel::Error, "ui: no text label named 'Fuel'"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "ui: no image named 'Score'"));
}

}  // namespace
}  // namespace engine
