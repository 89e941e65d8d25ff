// The headless screenshot path end to end: a run started with --headless answers `screenshot FILE` by
// drawing offscreen (EGL surfaceless), and the PNG holds the picture: the button's colour where the
// button is, the sky where nothing is, and the button's hover and pressed looks.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/app/command_line.h"
#include "engine/app/display_setup.h"
#include "engine/app/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/sky_light.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/png_picture.h"

namespace engine {
namespace {

using testing::Rgb;
using Picture = testing::PngPicture;

Picture load(const std::string& file) {
    return Picture::load(file);
}

int byte(float channel) {
    return static_cast<int>(channel * 255 + 0.5f);
}

void expectColour(const Rgb& got, const Color& want, int tolerance = 3) {
    EXPECT_NEAR(got.r, byte(want.r), tolerance);
    EXPECT_NEAR(got.g, byte(want.g), tolerance);
    EXPECT_NEAR(got.b, byte(want.b), tolerance);
}

class HeadlessScreenshot : public ::testing::Test {
  protected:
    static constexpr Color kSky{0.2f, 0.4f, 0.8f, 1};
    static constexpr Color kButton{1.0f, 0.8f, 0.0f, 1};
    // The button's rect on the 1280 x 720 screen: centred at (320, 360), 200 x 100.
    static constexpr int kButtonX = 320, kButtonY = 360;

    void SetUp() override {
        CommandLine flags;
        addDisplayFlags(flags);
        ASSERT_TRUE(flags.parse(std::vector<std::string>{"--headless"}));
        std::string error;
        display = startDisplay(runtime, flags, error);
        ASSERT_TRUE(display) << error;

        Scene& s = runtime.scene();
        SceneObject& eye = s.createObject("Eye");
        eye.add<Camera>().isMain = true;
        SceneObject& sun = s.createObject("Sun");
        sun.add<SkyLight>().lighting.skyColor = kSky;
        sun.transform().lookAt({0, 0, -1});  // shines towards us: the face we see is unlit
        SceneObject& box = s.createObject("Box");
        box.transform().setPosition({0, 0, 6});
        box.add<MeshVisual>(boxMesh(Vec3(2)), std::make_shared<Material>("Red", Color{0.9f, 0.1f, 0.1f, 1}));

        SceneObject& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        SceneObject& go = s.createObject("Go", &canvas.transform());
        UiRect& rect = go.add<UiRect>();
        rect.setAnchor({0.25f, 0.5f});
        rect.setSize({200, 100});
        go.add<Panel>(kButton);
        button = &go.add<Button>();
        runtime.driver().advanceFrame();
    }

    Picture shoot(const std::string& name) {
        const std::string file = (folder.path() / name).string();
        EXPECT_EQ(runtime.console().execute("screenshot " + file), "ok");
        return load(file);
    }

    testing::TempFolder folder;
    Runtime runtime{Runtime::Options{.dataDir = folder.path(), .seed = 3}};
    std::unique_ptr<Display> display;
    Button* button = nullptr;
};

TEST_F(HeadlessScreenshot, ShowsTheButtonWhereItIsAndTheSkyWhereNothingIs) {
    const Picture p = shoot("frame.png");
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    {
        SCOPED_TRACE("button centre and corners");
        expectColour(p.at(kButtonX, kButtonY), kButton);
        expectColour(p.at(kButtonX - 95, kButtonY - 45), kButton);
        expectColour(p.at(kButtonX + 95, kButtonY + 45), kButton);
    }
    {
        SCOPED_TRACE("sky beside the button and in the corners");
        expectColour(p.at(kButtonX + 110, kButtonY), kSky);
        expectColour(p.at(5, 5), kSky);
        expectColour(p.at(1270, 710), kSky);
    }
    // The box ahead fills the middle, lit only by the ambient light: red, darker than its colour.
    const Rgb middle = p.at(640, 360);
    EXPECT_GT(middle.r, middle.g + 20);
    EXPECT_LT(middle.r, byte(0.9f));
}

TEST_F(HeadlessScreenshot, HoveredButtonsDrawLighterAndPressedOnesDarker) {
    runtime.ui().pointerMove({kButtonX, kButtonY});
    const Rgb hovered = shoot("hover.png").at(kButtonX, kButtonY);
    runtime.ui().pointerDown({kButtonX, kButtonY});
    ASSERT_TRUE(button->pressed());
    const Rgb pressed = shoot("pressed.png").at(kButtonX, kButtonY);

    EXPECT_GT(hovered.b, byte(kButton.b) + 40) << "hover lightens towards white";
    EXPECT_LT(pressed.r, byte(kButton.r) - 40) << "a press darkens";
    EXPECT_LT(pressed.g, byte(kButton.g) - 40);
}

TEST_F(HeadlessScreenshot, BadPathAnswersAnErrorAndLeavesNoFile) {
    const std::string file = (folder.path() / "missing-folder" / "frame.png").string();
    const std::string answer = runtime.console().execute("screenshot " + file).value_or("");
    EXPECT_EQ(answer.rfind("error: cannot write", 0), 0u) << answer;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing-folder"));
}

TEST_F(HeadlessScreenshot, HeadlessFramesSeeTheScreensShapeSoAScreenshotChangesNoReport) {
    // A box off to the right: inside the view of the 16:9 screen, outside the square one the camera was
    // given. The headless frames shape the camera as a window would, before any picture is taken.
    Scene& s = runtime.scene();
    Camera* camera = Camera::active(s);
    camera->aspect = 1;
    SceneObject& side = s.createObject("Side");
    side.transform().setPosition({8, 0, 10});
    auto& visual = side.add<MeshVisual>(boxMesh(Vec3(1)), std::make_shared<Material>("White"));
    runtime.driver().advanceFrame();
    EXPECT_FLOAT_EQ(camera->aspect, 1280.0f / 720.0f);
    EXPECT_TRUE(visual.isVisible());
    shoot("frame.png");
    runtime.driver().advanceFrame();
    EXPECT_TRUE(visual.isVisible());
}

TEST(HeadlessScreenshotReload, AReloadedSceneDrawsAsItsFirstLoad) {
    // The loader runs again between two pictures: the GPU copies of the first load's meshes, textures
    // and canvas go with it, and the second load draws the same picture.
    testing::TempFolder folder;
    Runtime runtime{Runtime::Options{.dataDir = folder.path(), .seed = 3}};
    CommandLine flags;
    addDisplayFlags(flags);
    ASSERT_TRUE(flags.parse(std::vector<std::string>{"--headless"}));
    std::string error;
    const auto display = startDisplay(runtime, flags, error);
    ASSERT_TRUE(display) << error;
    runtime.scene().setLoader([](Scene& s) {
        s.createObject("Eye").add<Camera>().isMain = true;
        auto look = std::make_shared<Material>("Crate", Color{1, 1, 1, 1});
        look->texture = Texture::create(4, 4, Color{0.9f, 0.5f, 0.1f, 1});
        SceneObject& box = s.createObject("Box");
        box.transform().setPosition({0, 0, 6});
        box.add<MeshVisual>(boxMesh(Vec3(2)), look);
        SceneObject& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        SceneObject& go = s.createObject("Go", &canvas.transform());
        go.add<UiRect>().setSize({200, 100});
        go.add<Panel>(Color{0.1f, 0.9f, 0.2f, 1});
    });
    std::array<Picture, 2> pictures;
    for (Picture& picture : pictures) {
        runtime.scene().load();
        runtime.driver().advanceFrame();
        const std::string file = (folder.path() / "frame.png").string();
        ASSERT_EQ(runtime.console().execute("screenshot " + file), "ok");
        picture = load(file);
    }
    ASSERT_EQ(pictures[0].rgba.size(), pictures[1].rgba.size());
    EXPECT_TRUE(pictures[0].rgba == pictures[1].rgba);
    const Rgb panel = pictures[1].at(640, 360), box = pictures[1].at(640, 260);
    EXPECT_GT(panel.g, 200) << "the panel in the middle";
    EXPECT_GT(box.r, box.b + 40) << "the crate above it";
}

}  // namespace
}  // namespace engine
