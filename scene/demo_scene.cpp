/*
 * Fills a scene with a small demo: a camera facing a turning box, a panel with a status line, a
 * bar and a blinking square, a pause button and the promo content. The ticker, blinker and pause
 * control are made after the objects they act on, since they are given references to them. The
 * button reaches the pause control through its click handler, so clicks and the control's own
 * frame call work on the same component.
 */
#include "scene/demo_scene.h"

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "promo/promo_setup.h"
#include "scene/demo_components.h"

namespace scene {

using namespace engine;

namespace {

// The anchor doubles as the pivot, so a corner of the object hangs from the same corner of its
// parent. With anchor (1, 1) and position (-20, -20) the object's corner sits 20 units in from the
// parent's on both axes.
UiRect& place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
    UiRect& rect = object.add<UiRect>();
    rect.setAnchor(anchor);
    rect.setPivot(anchor);
    rect.setPosition(position);
    rect.setSize(size);
    return rect;
}

}  // namespace

void buildDemoScene(Scene& s) {
    KeyValueStore& store = KeyValueStore::main();
    // Counts how often the demo scene has been built: with nothing stored the default 0 makes the
    // first build write 1.
    store.setInt("DemoRuns", store.getInt("DemoRuns", 0) + 1);

    SceneObject& camera = s.createObject("MainCamera");
    camera.add<Camera>();
    camera.transform().setPosition({0, 3, -8});
    camera.transform().lookAt({0, 1, 0});

    SceneObject& spinner = s.createObject("Spinner");
    spinner.transform().setPosition({0, 1, 0});
    auto& spinnerLook = spinner.add<MeshVisual>();
    spinnerLook.setMesh(boxMesh({1, 1, 1}));
    spinnerLook.setMaterials({std::make_shared<Material>("Spinner", Color{0.9f, 0.4f, 0.1f, 1})});
    spinner.add<DemoSpinner>();

    SceneObject& canvasObject = s.createObject("DemoCanvas");
    canvasObject.add<Canvas>();

    SceneObject& hud = s.createObject("HudPanel", &canvasObject.transform());
    place(hud, {0, 1}, {20, -20}, {420, 150});
    hud.add<Panel>(Color{0, 0, 0, 0.5f});

    SceneObject& status = s.createObject("Status", &hud.transform());
    place(status, {0, 1}, {16, -12}, {390, 40});
    auto& statusText = status.add<TextLabel>();
    statusText.setText("Starting");

    SceneObject& bar = s.createObject("Bar", &hud.transform());
    // The rows hang from the panel's top: the status line covers 12 to 52, this bar 62 to 86 and
    // the blinking square 100 to 124, all within the height of 150.
    place(bar, {0, 1}, {16, -62}, {390, 24});
    auto& barImage = bar.add<Image>();
    barImage.setColor({0.2f, 0.8f, 0.3f, 1});
    barImage.setFillStyle(FillStyle::Horizontal);

    SceneObject& blink = s.createObject("Blink", &hud.transform());
    place(blink, {0, 1}, {16, -100}, {24, 24});
    blink.add<Panel>(Color{1, 0.9f, 0.2f, 1});

    SceneObject& pause = s.createObject("Pause", &canvasObject.transform());
    place(pause, {1, 1}, {-20, -20}, {200, 80});
    pause.add<Panel>(Color{0.2f, 0.3f, 0.8f, 1});
    auto& button = pause.add<Button>();
    SceneObject& pauseLabel = s.createObject("PauseLabel", &pause.transform());
    auto& pauseText = pauseLabel.add<TextLabel>();
    pauseText.setText("Pause");
    // The label belongs to the button, and if it caught the pointer itself, presses on the text
    // would not reach the button.
    pauseText.setCatchesPointer(false);

    auto& ticker = s.createObject("Ticker").add<DemoTicker>();
    ticker.status = Ref<TextLabel>(statusText);
    ticker.bar = Ref<Image>(barImage);
    ticker.spinner = Ref<SceneObject>(spinner);

    // The blinker has an object of its own, so hiding the square does not hide the object that
    // runs the routine.
    auto& blinker = s.createObject("Blinker").add<DemoBlinker>();
    blinker.target = Ref<SceneObject>(blink);

    auto& pauser = s.createObject("PauseControl").add<DemoPause>();
    pauser.label = Ref<TextLabel>(pauseText);
    Ref<DemoPause> pauseRef(pauser);
    // The handler keeps a Ref and looks it up at each click, so a click after the pause control is
    // gone does nothing.
    button.addClickHandler([pauseRef] {
        if (DemoPause* p = pauseRef.get()) p->Toggle();
    });

    promo::addPromoToScene(s);
}

}  // namespace scene
