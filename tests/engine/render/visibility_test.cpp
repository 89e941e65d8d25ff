/*
 * Checks which mesh renderers count as seen by a scene's cameras, and when the objects holding
 * them are told. A test places boxes around a camera at the origin, runs whole frames, then
 * compares what isVisible() answers with an ordered log that probe components append to one shared
 * vector. Reports arrive while a frame runs, so a move, a switch or a new listener shows in the
 * log after the next runFrame. The hooks mark changes, not states: several tests run a second
 * frame to catch a repeated report, and clear the log between phases.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/visibility_system.h"

namespace engine {
namespace {

// Seconds per frame. The expectations here depend on how many frames run, not on this length.
constexpr double kFrame = 1.0 / 60.0;

// Writes the visibility hooks its object hears as "label.visible" / "label.hidden".
class VisibilityProbe : public Component {
  public:
    VisibilityProbe(std::vector<std::string>& heard, std::string label)
        : heard_(heard), label_(std::move(label)) {}
    void onSeen() override { heard_.push_back(label_ + ".visible"); }
    void onUnseen() override { heard_.push_back(label_ + ".hidden"); }

  private:
    // Owned by the test and shared by its probes, so calls on different objects and components
    // land in one sequence and their order can be compared.
    std::vector<std::string>& heard_;
    std::string label_;
};

// One camera at the origin looking along +Z: 60 degrees both ways (aspect 1), near 0.3 m, far 100 m.
// Layer 5 is drawn to 30 m, layer 6 has distance 0 (the far plane), layer 7 is not drawn at all and
// layer 8's 500 m reach lies past the far plane.
class Visibility : public ::testing::Test {
  protected:
    static constexpr int kNearLayer = 5, kZeroDistanceLayer = 6, kHiddenLayer = 7, kLongLayer = 8;

    Visibility() {
        SceneObject& eye = scene.createObject("eye");
        camera = &eye.add<Camera>();
        // Half of 60 degrees each way puts the side planes at tan(30) = 0.577 of the depth: 10 m
        // ahead the view reaches 5.77 m left, right, up and down.
        camera->verticalFov = 60;
        camera->aspect = 1;
        camera->nearPlane = 0.3f;
        camera->farPlane = 100;
        camera->cullDistances[kNearLayer] = 30;
        camera->cullDistances[kLongLayer] = 500;
        // Clears bit 7 and leaves the other layers' bits as they were.
        camera->drawnLayers &= ~(1u << kHiddenLayer);
    }

    // The name doubles as the probe's label in the log. The probe goes on before any component a
    // test adds itself, so on a shared object it is the first to hear a report. The returned
    // reference is valid until the object is destroyed.
    MeshVisual& addBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1),
                       int layer = 0) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        auto& renderer = o.add<MeshVisual>(boxMesh(size));
        o.add<VisibilityProbe>(heard, name);
        return renderer;
    }

    Scene scene;
    Camera* camera = nullptr;
    std::vector<std::string> heard;
};

// One box and the single answer expected from the frame reports, from a direct camera query and
// from the log.
struct CullCase {
    const char* label;
    Vec3 position;  // metres, box centre
    Vec3 size;      // metres
    int layer;
    bool visible;
};

// The boxes are tested by their extent, not their centre. The 2 m box at x = -6 spans -7 to -5 and
// so crosses the edge at -5.77. The 30 m deep box centred at 40 starts at 25, inside its layer's
// 30 m, while the 1 m box at the same place starts at 39.5 and is left out. The box at 120 on the
// long layer is within 500 m but past the 100 m far plane: the nearer limit wins.
TEST_F(Visibility, FrustumAndLayerDistancesDecide) {
    const std::array<CullCase, 15> cases{{
        {"ahead", {0, 0, 10}, Vec3(1), 0, true},
        {"behind the camera", {0, 0, -10}, Vec3(1), 0, false},
        {"left of the view", {-20, 0, 10}, Vec3(1), 0, false},
        {"right of the view", {20, 0, 10}, Vec3(1), 0, false},
        {"above the view", {0, 20, 10}, Vec3(1), 0, false},
        {"across the left edge", {-6, 0, 10}, Vec3(2), 0, true},  // edge at x = -5.77
        {"nearer than the near plane", {0, 0, 0.1f}, Vec3(0.1f), 0, false},
        {"just inside the far plane", {0, 0, 99}, Vec3(1), 0, true},
        {"beyond the far plane", {0, 0, 120}, Vec3(1), 0, false},
        {"within the layer's distance", {0, 0, 25}, Vec3(1), kNearLayer, true},
        {"beyond the layer's distance", {0, 0, 40}, Vec3(1), kNearLayer, false},
        {"centre beyond the layer's distance, near end within", {0, 0, 40}, {1, 1, 30}, kNearLayer, true},
        {"layer distance 0 draws to the far plane", {0, 0, 90}, Vec3(1), kZeroDistanceLayer, true},
        {"layer left out of the culling mask", {0, 0, 10}, Vec3(1), kHiddenLayer, false},
        {"layer distance past the far plane", {0, 0, 120}, Vec3(1), kLongLayer, false},
    }};
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.label);
        heard.clear();
        MeshVisual& renderer = addBox(c.label, c.position, c.size, c.layer);
        scene.runFrame(kFrame);
        // The second frame changes nothing in the scene; a report repeated for a box that stays in
        // view would show up as an extra log entry.
        scene.runFrame(kFrame);
        EXPECT_EQ(renderer.isVisible(), c.visible);
        EXPECT_EQ(camera->isVisible(renderer.worldBounds(), c.layer), c.visible);
        EXPECT_EQ(heard, c.visible ? std::vector<std::string>{std::string(c.label) + ".visible"}
                                   : std::vector<std::string>{})
            << "one report when it first shows, none while it stays";
        // Leaves the scene with just the camera, so the next case's log holds reports about its
        // own box alone.
        scene.destroyNow(renderer.object());
    }
}

TEST_F(Visibility, MovingInAndOutRaisesEachHookOnceOnEveryComponentOfTheObject) {
    MeshVisual& car = addBox("car", {0, 0, 10});
    car.object().add<VisibilityProbe>(heard, "horn");
    // A child of the car with a probe but no renderer of its own: reports go to the components on
    // the renderer's object and do not travel down the hierarchy.
    SceneObject& wheel = scene.createObject("wheel", &car.transform());
    wheel.add<VisibilityProbe>(heard, "wheel");  // has no renderer: hears nothing

    scene.runFrame(kFrame);
    scene.runFrame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"car.visible", "horn.visible"}));

    heard.clear();
    // Behind the camera, which looks along +Z, so the car leaves the view without being disabled
    // or destroyed.
    car.transform().setPosition({0, 0, -10});
    scene.runFrame(kFrame);
    scene.runFrame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"car.hidden", "horn.hidden"}));
    EXPECT_FALSE(car.isVisible());

    heard.clear();
    car.transform().setPosition({0, 0, 10});
    scene.runFrame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"car.visible", "horn.visible"}));
}

// The sign stays in front of the camera throughout, so the switch alone accounts for each change.
// Turning it off must give one hidden report over two frames, and turning it on again one visible
// report.
TEST_F(Visibility, DisabledRendererOrInactiveObjectCountsAsHiddenOnce) {
    struct Switch {
        const char* label;
        // A plain function pointer is enough because the lambdas below capture nothing; each uses
        // just the argument it needs.
        void (*set)(MeshVisual&, SceneObject& parent, bool on);
    };
    const std::array<Switch, 3> switches{{
        {"renderer disabled", [](MeshVisual& r, SceneObject&, bool on) { r.setEnabled(on); }},
        {"object hidden", [](MeshVisual& r, SceneObject&, bool on) { r.object().setActive(on); }},
        {"parent hidden", [](MeshVisual&, SceneObject& parent, bool on) { parent.setActive(on); }},
    }};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.label);
        SceneObject& parent = scene.createObject("parent");
        MeshVisual& sign = addBox("sign", {0, 0, 10});
        sign.transform().setParent(&parent.transform());
        scene.runFrame(kFrame);
        // Drops the sign's first visible report, so that the log starts at the switch.
        heard.clear();

        s.set(sign, parent, false);
        scene.runFrame(kFrame);
        scene.runFrame(kFrame);
        EXPECT_EQ(heard, std::vector<std::string>{"sign.hidden"});
        EXPECT_FALSE(sign.isVisible());

        heard.clear();
        s.set(sign, parent, true);
        scene.runFrame(kFrame);
        EXPECT_EQ(heard, std::vector<std::string>{"sign.visible"});
        scene.destroyNow(parent);
    }
}

// The fixture's camera looks away from the follower, so its visibility hangs on the rear camera.
// Switching that camera off and removing every camera must both end in a hidden report.
TEST_F(Visibility, SeenByAnyEnabledCamera) {
    SceneObject& rear = scene.createObject("rear");
    rear.transform().setEulerDegrees({0, 180, 0});  // looks along -Z
    Camera& mirror = rear.add<Camera>();
    MeshVisual& follower = addBox("follower", {0, 0, -10});

    scene.runFrame(kFrame);
    EXPECT_TRUE(follower.isVisible()) << "only the rear camera sees it";

    mirror.setEnabled(false);
    scene.runFrame(kFrame);
    EXPECT_FALSE(follower.isVisible());

    mirror.setEnabled(true);
    scene.runFrame(kFrame);
    scene.destroyNow(rear);
    // Both cameras are gone after this, so neither mirror nor the fixture's camera pointer may be
    // used in the rest of the test.
    scene.destroyNow(camera->object());
    scene.runFrame(kFrame);
    EXPECT_FALSE(follower.isVisible()) << "no camera left";
    EXPECT_EQ(heard, (std::vector<std::string>{"follower.visible", "follower.hidden", "follower.visible",
                                               "follower.hidden"}));
}

// With no camera left and nothing seen a frame skips the renderers; one still seen must hear that it is
// hidden, also after another seen renderer went away.
TEST_F(Visibility, TheLastCameraLeavingHidesWhatIsStillSeen) {
    MeshVisual& gone = addBox("gone", {0, 0, 10});
    MeshVisual& stays = addBox("stays", {1, 0, 10});
    scene.runFrame(kFrame);
    ASSERT_TRUE(gone.isVisible() && stays.isVisible());
    scene.destroyNow(gone.object());
    // Disabled rather than destroyed, so that the same camera can come back below and show that
    // the renderer is picked up again.
    camera->setEnabled(false);
    scene.runFrame(kFrame);
    EXPECT_FALSE(stays.isVisible());
    camera->setEnabled(true);
    scene.runFrame(kFrame);
    EXPECT_TRUE(stays.isVisible());
    // The destroyed box has no hidden entry: its removal is not reported as going out of view.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"gone.visible", "stays.visible", "stays.hidden", "stays.visible"}));
}

// Removes its own object as soon as it is seen: the reports for the renderers after it must go on.
class SelfRemover : public Component {
  public:
    void onSeen() override { scene().destroyNow(object()); }
};

TEST_F(Visibility, HooksMayDestroyRenderersWhileReportsRun) {
    MeshVisual& first = addBox("first", {0, 0, 10});
    // Added after the probe, which therefore logs "first.visible" before the object is destroyed
    // in the same round of reports.
    first.object().add<SelfRemover>();
    MeshVisual& second = addBox("second", {1, 0, 10});
    // Turns false once the object is destroyed, which the plain reference above cannot show; that
    // reference must not be used after the frame.
    const Ref<SceneObject> gone(first.object());

    scene.runFrame(kFrame);
    EXPECT_FALSE(gone);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(heard, (std::vector<std::string>{"first.visible", "second.visible"}));
    // The list is counted after one more frame, so the test does not demand that the entry
    // disappears while the reports are still running.
    scene.runFrame(kFrame);
    EXPECT_EQ(VisibilitySystem::of(scene).renderers().size(), 1u) << "the destroyed entry is dropped";
}

// The crate is in view from the start, so being inactive is all that hides it. It carries no
// probe; isVisible() is the only evidence here.
TEST_F(Visibility, RendererFirstShownLaterJoinsTheReports) {
    SceneObject& hidden = scene.createObject("crate");
    hidden.setActive(false);
    hidden.transform().setPosition({0, 0, 10});
    auto& renderer = hidden.add<MeshVisual>(boxMesh(Vec3(1)));
    scene.runFrame(kFrame);
    EXPECT_FALSE(renderer.isVisible());

    hidden.setActive(true);
    scene.runFrame(kFrame);
    EXPECT_TRUE(renderer.isVisible());
}

// Only objects with a component that hears the hooks are tested each frame; a renderer nobody listens to
// still answers isVisible() when asked, and a listener added later hears what its renderer shows.
TEST_F(Visibility, RenderersNobodyListensToAreAnsweredWhenAsked) {
    // Built by hand because addBox would attach a probe, and this test needs a renderer without a
    // listener.
    SceneObject& sign = scene.createObject("sign");
    sign.transform().setPosition({0, 0, 10});
    auto& renderer = sign.add<MeshVisual>(boxMesh(Vec3(1)));
    scene.runFrame(kFrame);
    EXPECT_TRUE(renderer.isVisible());
    sign.transform().setPosition({0, 0, -10});
    scene.runFrame(kFrame);
    EXPECT_FALSE(renderer.isVisible());

    sign.transform().setPosition({0, 0, 10});
    scene.runFrame(kFrame);
    // Added while the sign is already in view. Adding it reports nothing by itself; the next frame
    // tells it the current state although the renderer's visibility has not changed.
    sign.add<VisibilityProbe>(heard, "sign");
    EXPECT_TRUE(heard.empty());
    scene.runFrame(kFrame);
    EXPECT_EQ(heard, std::vector<std::string>{"sign.visible"}) << "the new listener hears it is seen";
    EXPECT_TRUE(renderer.isVisible());

    heard.clear();
    // Destroys the probe alone. The sign and its renderer live on, so the move behind the camera
    // must still change the answer without adding to the log.
    scene.destroyNow(*sign.get<VisibilityProbe>());
    sign.transform().setPosition({0, 0, -10});
    scene.runFrame(kFrame);
    EXPECT_TRUE(heard.empty()) << "a destroyed listener hears nothing";
    EXPECT_FALSE(renderer.isVisible());
}

}  // namespace
}  // namespace engine
