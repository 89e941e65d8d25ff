// The game's screens as laid out by the scene: the shapes the controller relies on (children by index),
// every button bound to an operation, and every screen usable on phone screens and resized windows
// (controls inside the screen, none covering another, none too small to tap).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_rect.h"
#include "game/canvas_handler.h"
#include "screens/game_banner_fit.h"
#include "screens/game_bindings.h"
#include "screens/game_ui.h"
#include "screens/save_notice.h"
#include "tests/engine/files/temp_folder.h"

namespace {

using engine::Box2;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;

class GameUiTest : public ::testing::Test {
  protected:
    void SetUp() override { ui = screens::buildGameUi(s); }

    static SceneObject* child(const Ref<SceneObject>& o, std::size_t i) {
        return o && o->transform().child(i) ? &o->transform().child(i)->object() : nullptr;
    }
    static std::string nameOf(SceneObject* o) { return o ? o->name() : "<none>"; }

    engine::Scene s;
    screens::GameUi ui;
};

// The HUD's button of the chosen steering is lit, the other dimmed, whichever was chosen last.
TEST_F(GameUiTest, TheChosenSteeringButtonIsLit) {
    engine::testing::TempFolder data;  // the controller's scene start reads and writes the store
    engine::KeyValueStore::main().open(data.path() / "prefs.sqlite");
    auto& controller = s.createObject("canvas_handler").add<game::canvas_handler>();
    ui.GamePlay->setActive(true);
    const auto colour = [this](const char* name) {
        return s.find(name, true)->get<engine::Image>()->color();
    };
    s.runFrame(1.0 / 60);
    const engine::Color lit = colour("ControlTypeButtons");
    const engine::Color dim = colour("ControlTypeTilt");
    ASSERT_NE(lit, dim);
    for (const bool tilt : {true, false, true}) {
        SCOPED_TRACE(tilt ? "tilt" : "buttons");
        controller.ControlType(tilt);
        s.runFrame(1.0 / 60);
        EXPECT_EQ(colour("ControlTypeTilt"), tilt ? lit : dim);
        EXPECT_EQ(colour("ControlTypeButtons"), tilt ? dim : lit);
    }
    s.destroyNow(controller.object());
    engine::KeyValueStore::main().close();
}

TEST_F(GameUiTest, ChildrenTheControllerReachesByIndex) {
    EXPECT_EQ(nameOf(child(ui.fuelEndPanel, 1)), "OnClickFuelFill");
    SceneObject* buttons = child(ui.MissionAssignPanel, 0);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(nameOf(child(Ref<SceneObject>(buttons), 0)), "Go");
    EXPECT_EQ(nameOf(child(Ref<SceneObject>(buttons), 1)), "Continue");
    for (const auto& holder : {ui.Timer, ui.CPCounter, ui.DistCounter}) {
        SCOPED_TRACE(holder->name());
        ASSERT_NE(child(holder, 0), nullptr);
        EXPECT_NE(child(holder, 0)->get<engine::TextLabel>(), nullptr);
    }
    ASSERT_NE(child(ui.HealthBar, 0), nullptr);
    EXPECT_NE(child(ui.HealthBar, 0)->get<engine::Image>(), nullptr);
    EXPECT_EQ(child(ui.InstructionText, 0)->get<engine::TextLabel>(), ui.instructionLabel.get());
    SceneObject* decoration = child(ui.InstructionText, 1);
    ASSERT_NE(decoration, nullptr);
    EXPECT_NE(child(Ref<SceneObject>(decoration), 0), nullptr);
    ASSERT_NE(child(ui.MiniMap, 1), nullptr);
    EXPECT_NE(child(ui.MiniMap, 1)->get<engine::Canvas>(), nullptr);
    // The minimap picture lies inside the canvas that the controller switches.
    EXPECT_EQ(engine::canvasOf(ui.miniMapImage->object()), child(ui.MiniMap, 1)->get<engine::Canvas>());
}

TEST_F(GameUiTest, EveryButtonIsBoundAndEveryOperationHasAButton) {
    EXPECT_TRUE(screens::bindGameButtons(ui.buttons, {}).empty());
    std::set<std::string> names;
    for (const auto& b : ui.buttons) names.insert(b->object().name());
    for (const std::string& op : screens::boundButtonNames()) EXPECT_TRUE(names.count(op)) << op;
    EXPECT_TRUE(names.count("SteerLeft") && names.count("SteerRight"));
}

TEST_F(GameUiTest, ScreensStartHiddenForTheControllerToShow) {
    for (const auto& screen :
         {ui.MainMenuPanel, ui.GamePlay, ui.LoadingPanel, ui.Pause_Panel, ui.Quit_Panel,
          ui.VehicleSelectionPanel, ui.fuelEndPanel, ui.blackScreen, ui.loading_advert_panel,
          ui.MissionAssignPanel, ui.MC_Panel, ui.Mf_Panel, ui.InstructionText}) {
        EXPECT_FALSE(screen->activeOwn()) << screen->name();
    }
}

// A screen's controls: its direct parts (cards, plates, holders) and every button or banner below it.
struct Control {
    SceneObject* object;
    Box2 rect;
};

bool isAncestor(const SceneObject& a, const SceneObject& b) {
    for (const engine::Transform* t = b.transform().parent(); t; t = t->parent()) {
        if (&t->object() == &a) return true;
    }
    return false;
}

// A background: a cover or a strip that stretches with the screen.
bool isBackground(const SceneObject& o) {
    const auto* rect = o.get<engine::UiRect>();
    return !rect || rect->anchorMin() != rect->anchorMax();
}

bool overlap(const Box2& a, const Box2& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Buttons that the controller needs as a screen's own child yet that belong on a card of the same
// screen (the refill button is child 1 of the out-of-fuel panel): each lies wholly on its card.
const std::vector<std::pair<std::string, std::string>>& buttonsOnCards() {
    static const std::vector<std::pair<std::string, std::string>> pairs{{"OnClickFuelFill", "FuelEndCard"}};
    return pairs;
}

// Parts of one screen that take turns in the same place and are never shown together (no mission has
// both a checkpoint count and a distance watch, as the game's table of missions says).
bool takeTurns(const Control& a, const Control& b) {
    static const std::set<std::string> counters{"CPCounter", "DistCounter"};
    return a.object->name() != b.object->name() && counters.count(a.object->name()) &&
           counters.count(b.object->name());
}

bool inside(const Box2& inner, const Box2& outer) {
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y;
}

// `button` is one of buttonsOnCards on its own `card`, and lies inside it.
bool onItsCard(const Control& button, const Control& card) {
    for (const auto& [buttonName, cardName] : buttonsOnCards()) {
        if (button.object->name() == buttonName && card.object->name() == cardName)
            return inside(button.rect, card.rect);
    }
    return false;
}

// Shows everything of a screen at once (the worst case) and lists its controls.
std::vector<Control> showAllControls(SceneObject& screen, Vec2 size) {
    screen.visit(true, [](SceneObject& o) {
        o.setActive(true);
        return true;
    });
    std::vector<Control> controls;
    screen.visit(false, [&](SceneObject& o) {
        const bool part = o.transform().parent() == &screen.transform() && !isBackground(o);
        if (part || o.get<engine::Button>()) controls.push_back({&o, engine::uiScreenRect(o, size)});
        return true;
    });
    return controls;
}

struct ScreenSize {
    const char* name;
    Vec2 pixels;
};

void PrintTo(const ScreenSize& size, std::ostream* out) {
    *out << size.name;
}

class GameUiLayout : public GameUiTest, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(GameUiLayout, EveryScreenKeepsItsControlsInsideApartAndTappable) {
    const Vec2 size = GetParam().pixels;
    const float scale = size.y / engine::Canvas::kReferenceSize.y;  // the canvas scales by height
    constexpr float kMinTap = 40;                                   // screen pixels a side

    for (const auto& screen :
         {ui.GamePlay, ui.MainMenuPanel, ui.VehicleSelectionPanel, ui.Pause_Panel, ui.Quit_Panel,
          ui.fuelEndPanel, ui.MissionAssignPanel, ui.MC_Panel, ui.Mf_Panel}) {
        SCOPED_TRACE(screen->name());
        // Everything of the screen shown at once: the worst case.
        const std::vector<Control> controls = showAllControls(*screen, size);
        for (const Control& c : controls) {
            SCOPED_TRACE(c.object->name());
            EXPECT_GE(c.rect.min.x, 0);
            EXPECT_GE(c.rect.min.y, 0);
            EXPECT_LE(c.rect.max.x, size.x);
            EXPECT_LE(c.rect.max.y, size.y);
            if (c.object->get<engine::Button>()) {
                EXPECT_GE(c.rect.width(), kMinTap * std::min(1.0f, scale * 1.5f));
                EXPECT_GE(c.rect.height(), kMinTap * std::min(1.0f, scale * 1.5f));
            }
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const Control &a = controls[i], &b = controls[j];
                if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
                if (onItsCard(a, b) || onItsCard(b, a) || takeTurns(a, b)) continue;
                EXPECT_FALSE(overlap(a.rect, b.rect)) << a.object->name() << " covers " << b.object->name();
            }
        }
    }
}

TEST_P(GameUiLayout, TheRefillButtonSitsOnItsCard) {
    const Vec2 size = GetParam().pixels;
    ui.fuelEndPanel->visit(true, [](SceneObject& o) {
        o.setActive(true);
        return true;
    });
    for (const auto& [buttonName, cardName] : buttonsOnCards()) {
        SceneObject* button = s.find(buttonName, true);
        SceneObject* card = s.find(cardName, true);
        ASSERT_NE(button, nullptr) << buttonName;
        ASSERT_NE(card, nullptr) << cardName;
        EXPECT_TRUE(inside(engine::uiScreenRect(*button, size), engine::uiScreenRect(*card, size)))
            << buttonName << " lies outside " << cardName;
    }
}

// A mission's counter, whichever it shows, sits centred under the timer.
TEST_P(GameUiLayout, TheMissionCounterSitsCentredUnderTheTimer) {
    const Vec2 size = GetParam().pixels;
    for (const auto& o : {ui.GamePlay, ui.Timer, ui.CPCounter, ui.DistCounter}) o->setActive(true);
    const Box2 timer = engine::uiScreenRect(*ui.Timer, size);
    for (const auto& counter : {ui.CPCounter, ui.DistCounter}) {
        SCOPED_TRACE(counter->name());
        const Box2 box = engine::uiScreenRect(*counter, size);
        EXPECT_NEAR((box.min.x + box.max.x) / 2, (timer.min.x + timer.max.x) / 2, 0.5f);
        EXPECT_GE(box.min.y, timer.max.y) << "below the timer";
    }
}

// The instruction banner lies over the HUD: fitted to the screen, the longest instruction the missions
// give stays on one line inside it, and the banner clears the minimap and every HUD button.
TEST_P(GameUiLayout, TheInstructionBannerClearsTheMinimapAndTheButtons) {
    const Vec2 size = GetParam().pixels;
    for (const auto& o : {ui.GamePlay, ui.MiniMap, ui.InstructionText}) o->setActive(true);
    const std::string longest = "You can see the destination in minimap but find the car first";
    ui.instructionLabel->setText(longest);
    screens::fitInstructionBanner(*ui.InstructionText, *ui.instructionLabel, size);

    const Box2 banner = engine::uiScreenRect(*ui.InstructionText, size);
    EXPECT_GE(banner.min.x, 0);
    EXPECT_LE(banner.max.x, size.x);
    const float font = ui.instructionLabel->fontSize();
    EXPECT_GE(font, 12.0f) << "readable";
    if (size.x / size.y >= 16.0f / 9 - 0.01f) {
        EXPECT_EQ(font, 28.0f) << "full size where there is room";
    }
    // The text fits the banner: its width at the UI font's average advance (0.42 of the size, as
    // measured on a screenshot of this very line).
    const float scale = size.y / engine::Canvas::kReferenceSize.y;
    EXPECT_LE(static_cast<float>(longest.size()) * 0.42f * font * scale, banner.width() - 2 * 14 * scale);

    SceneObject* frame = s.find("MiniMapFrame", true);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(overlap(banner, engine::uiScreenRect(*frame, size))) << "covers the minimap";
    ui.GamePlay->visit(false, [&](SceneObject& o) {
        if (o.get<engine::Button>()) {
            EXPECT_FALSE(overlap(banner, engine::uiScreenRect(o, size))) << "covers " << o.name();
        }
        return true;
    });
}

// The notice that progress cannot be saved lies over every screen: inside the screen, readable, and
// clear of every control of every screen, the instruction banner and the minimap included.
TEST_P(GameUiLayout, TheSaveNoticeCoversNoControlOnAnyScreen) {
    const Vec2 size = GetParam().pixels;
    ui.saveNoticeLabel->setText(screens::saveNoticeText("another program is using the save file"));
    ui.SaveNotice->setActive(true);
    const Box2 notice = engine::uiScreenRect(*ui.SaveNotice, size);
    EXPECT_GE(notice.min.x, 0);
    EXPECT_GE(notice.min.y, 0);
    EXPECT_LE(notice.max.x, size.x);
    EXPECT_LE(notice.max.y, size.y);
    EXPECT_GE(ui.saveNoticeLabel->fontSize(), 12.0f);
    const float scale = size.y / engine::Canvas::kReferenceSize.y;
    EXPECT_LE(static_cast<float>(ui.saveNoticeLabel->text().size()) * 0.42f * ui.saveNoticeLabel->fontSize() *
                  scale,
              notice.width())
        << "the longest notice fits on one line";

    ui.instructionLabel->setText("You can see the destination in minimap but find the car first");
    screens::fitInstructionBanner(*ui.InstructionText, *ui.instructionLabel, size);
    for (const auto& screen :
         {ui.GamePlay, ui.MainMenuPanel, ui.VehicleSelectionPanel, ui.Pause_Panel, ui.Quit_Panel,
          ui.fuelEndPanel, ui.MissionAssignPanel, ui.MC_Panel, ui.Mf_Panel, ui.InstructionText}) {
        SCOPED_TRACE(screen->name());
        for (const Control& c : showAllControls(*screen, size)) {
            EXPECT_FALSE(overlap(notice, c.rect)) << "covers " << c.object->name();
        }
    }
}

// The garage opened during play lies over the HUD: outside the stage window in its middle, the
// shades round it cover every part of every HUD control, with no seam between them and no HUD
// showing through them.
TEST_P(GameUiLayout, TheGarageShadesHideTheHud) {
    const Vec2 size = GetParam().pixels;
    ui.VehicleSelectionPanel->setActive(true);
    std::vector<Box2> shades;
    for (const char* name : {"GarageShadeTop", "GarageShadeBottom", "GarageShadeLeft", "GarageShadeRight"}) {
        SceneObject* shade = s.find(name, true);
        ASSERT_NE(shade, nullptr) << name;
        ASSERT_NE(shade->get<engine::Panel>(), nullptr) << name;
        EXPECT_EQ(shade->get<engine::Panel>()->color().a, 1.0f) << name << " lets the HUD show through";
        shades.push_back(engine::uiScreenRect(*shade, size));
    }
    const auto shaded = [&](Vec2 p) {
        return std::any_of(shades.begin(), shades.end(), [&](const Box2& b) {
            return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y;
        });
    };
    for (const Control& c : showAllControls(*ui.GamePlay, size)) {
        SCOPED_TRACE(c.object->name());
        constexpr int kSteps = 8;
        for (int i = 0; i <= kSteps; ++i) {
            for (int j = 0; j <= kSteps; ++j) {
                const Vec2 p{c.rect.min.x + c.rect.width() * i / kSteps,
                             c.rect.min.y + c.rect.height() * j / kSteps};
                EXPECT_TRUE(shaded(p)) << "shows at " << p.x << ", " << p.y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GameUiLayout,
                         ::testing::Values(ScreenSize{"Reference1280x720", {1280, 720}},
                                           ScreenSize{"Phone1920x1080", {1920, 1080}},
                                           ScreenSize{"WidePhone2400x1080", {2400, 1080}},
                                           ScreenSize{"Window1024x768", {1024, 768}},
                                           ScreenSize{"SmallWindow800x600", {800, 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
