/*
 * Fills an empty scene in dependency order: first the 3D world, then the canvas with its widgets,
 * then the components that animate them. Those components sit on objects of their own and are
 * handed Refs to the widgets, which is why they are made after them. buildWorld returns the
 * spinning box because the ticker, wired up much later, reports its heading.
 */
#include "showroom/demo_scene.h"

#include "city/surface_textures.h"
#include "city/traffic_sounds.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "engine/render/sky_light.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/panel.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "engine/ui/ui_rect.h"
#include "promo/promo_setup.h"
#include "showroom/demo_assets.h"
#include "showroom/demo_components.h"

namespace showroom {

using namespace city;

using namespace engine;

namespace {

// Uses one value for anchor and pivot, so position is the offset from a point of the parent to the
// same point of the rect. Anchor {1, 0} with {-30, 30} leaves a gap of 30 on both sides of that
// corner; offsets must therefore point inward, negative where the anchor is 1. It adds the UiRect
// itself, so call it once per object.
UiRect& place(SceneObject& object, Vec2 anchor, Vec2 position, Vec2 size) {
    UiRect& rect = object.add<UiRect>();
    rect.setAnchor(anchor);
    rect.setPivot(anchor);
    rect.setPosition(position);
    rect.setSize(size);
    return rect;
}

// Makes a separate material at each call; to share one between shapes, keep the pointer and pass
// it again, as the pillars do.
std::shared_ptr<Material> paint(const char* name, Color color) {
    return std::make_shared<Material>(name, color);
}

// Mesh and material are taken by value and moved into the visual. A caller passing a named pointer
// keeps its own share, so the same mesh or material can go to several shapes.
SceneObject& shape(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> look,
                   Vec3 position) {
    SceneObject& object = s.createObject(name);
    object.transform().setPosition(position);
    object.add<MeshVisual>(std::move(mesh), std::move(look));
    return object;
}

TextLabel& label(Scene& s, const char* name, SceneObject& parent, const char* text, float fontSize) {
    SceneObject& object = s.createObject(name, &parent.transform());
    auto& label = object.add<TextLabel>();
    label.setText(text);
    label.setFontSize(fontSize);
    return label;
}

// The 3D showroom: lit shapes on a ground with a curved road, a row of repeated pillars (drawn
// instanced), a drifting water plane and a fountain of sparks.
SceneObject& buildWorld(Scene& s) {
    SceneObject& camera = s.createObject("MainCamera");
    camera.add<Camera>().isMain = true;
    camera.transform().setPosition({0, 4.5f, -9});
    // From 4.5 up and 9 back, the view drops 3.5 over a distance of 12, about 16 degrees downward.
    camera.transform().lookAt({0, 1, 3});

    SceneObject& sun = s.createObject("Sun");
    sun.add<SkyLight>();
    // For an object at the origin this point acts as a direction: mostly down, leaning towards +X
    // and +Z.
    sun.transform().lookAt({0.45f, -0.8f, 0.4f});

    shape(s, "Ground", planeMesh(80, 80), paint("Grass", {0.36f, 0.55f, 0.30f, 1}), {0, 0, 10});
    // Raised by 0.01 so that it does not flicker against the ground in the same plane; the water
    // is raised by 0.03 for the same reason. The arc's centre is at x -9 and its radius 9, so the
    // road starts at x 0, 1.5 to either side, and bends away to the left.
    shape(s, "Road", roadArcMesh(9, 3, 24), paint("Asphalt", {0.22f, 0.22f, 0.24f, 1}), {-9, 0.01f, -2});

    SceneObject& spinner =
        shape(s, "Spinner", boxMesh({1, 1, 1}), paint("Spinner", {0.9f, 0.4f, 0.1f, 1}), {0, 1, 0});
    spinner.add<DemoSpinner>();
    // The height is half the drum's 1.6, which rests a shape centred on its origin on the ground.
    // The ball and the pillars follow the same rule, so change size and height together.
    shape(s, "Drum", cylinderMesh(0.7f, 1.6f), paint("Drum", {0.2f, 0.45f, 0.9f, 1}), {-3, 0.8f, 1.5f});
    shape(s, "Ball", sphereMesh(0.8f), paint("Ball", {0.95f, 0.85f, 0.2f, 1}), {2.6f, 0.8f, 3.5f});

    // One mesh and one material serve all the pillars; giving each its own would leave nothing in
    // common to draw as instances.
    auto pillar = boxMesh({0.6f, 2.4f, 0.6f});
    auto stone = paint("Stone", {0.85f, 0.82f, 0.78f, 1});
    for (int i = 0; i < 13; ++i) {
        // The row runs from x -12 to 12 in steps of 2, centred on the camera's line of sight.
        shape(s, "Pillar", pillar, stone, {-12 + 2.0f * static_cast<float>(i), 1.2f, 14});
    }

    auto water = paint("Water", {1, 1, 1, 0.85f});
    water->texture = waterTexture();
    water->textureScale = {3, 3};
    shape(s, "Water", planeMesh(7, 6), water, {6, 0.03f, 4});
    // Holds the same material as the plane, not a copy, so the offset it writes each frame shows
    // on the water.
    s.createObject("WaterFlow").add<DemoWaterFlow>().material = water;

    SceneObject& fountain = s.createObject("Fountain");
    fountain.transform().setPosition({-6.5f, 0.2f, 4});
    fountain.transform().lookAt({-6.5f, 5, 4});  // sparks leave along its forward: up
    auto& sparks = fountain.add<ParticleEffect>();
    // At 90 sparks a second living 1.6 seconds each, about 144 are in the air at once; raising
    // either value raises that number.
    sparks.emissionRate = 90;
    sparks.startColor = {1, 0.55f, 0.15f, 1};
    sparks.startSpeed = 6;
    sparks.spreadDegrees = 18;
    sparks.gravity = 6;
    sparks.startLifetime = 1.6f;
    sparks.startSize = 0.7f;
    sparks.endSize = 0.3f;
    return spinner;
}

}  // namespace

void buildDemoScene(Scene& s, const promo::PromoSettings& settings) {
    KeyValueStore& store = KeyValueStore::main();
    // The default of 0 makes the first run store 1.
    store.setInt("DemoRuns", store.getInt("DemoRuns", 0) + 1);

    SceneObject& spinner = buildWorld(s);

    SceneObject& canvasObject = s.createObject("DemoCanvas");
    canvasObject.add<Canvas>();

    // A panel with text, a fill bar over its track, and a blinking square.
    SceneObject& hud = s.createObject("HudPanel", &canvasObject.transform());
    place(hud, {0, 1}, {20, -20}, {420, 150});
    hud.add<Panel>(Color{0, 0, 0, 0.5f});

    SceneObject& status = s.createObject("Status", &hud.transform());
    place(status, {0, 1}, {16, -12}, {390, 40});
    auto& statusText = status.add<TextLabel>();
    statusText.setText("Starting");

    SceneObject& track = s.createObject("BarTrack", &hud.transform());
    place(track, {0, 1}, {16, -62}, {390, 24});
    track.add<Panel>(Color{0.1f, 0.1f, 0.1f, 0.8f});
    SceneObject& bar = s.createObject("Bar", &hud.transform());
    // Has the same rect as the track and is created after it; keep the two rects equal, or the
    // drained part will not line up with the track.
    place(bar, {0, 1}, {16, -62}, {390, 24});
    auto& barImage = bar.add<Image>();
    barImage.setColor({0.2f, 0.8f, 0.3f, 1});
    // The ticker only sets a fill level; this style makes that level shorten the bar sideways.
    barImage.setFillStyle(FillStyle::Horizontal);

    SceneObject& blink = s.createObject("Blink", &hud.transform());
    place(blink, {0, 1}, {16, -100}, {24, 24});
    blink.add<Panel>(Color{1, 0.9f, 0.2f, 1});

    // A radial gauge that follows the bar, and a tinted picture.
    SceneObject& gauge = s.createObject("Gauge", &canvasObject.transform());
    place(gauge, {0, 0}, {30, 30}, {120, 120});
    auto& gaugeImage = gauge.add<Image>();
    gaugeImage.setColor({0.95f, 0.6f, 0.1f, 1});
    gaugeImage.setFillStyle(FillStyle::Radial);
    gaugeImage.setFillStart(FillStart::Top);
    // The disc is white, so the image's colour above decides what is seen, and its clear
    // surroundings keep the gauge round.
    gaugeImage.setSprite(dialTexture());

    SceneObject& badge = s.createObject("Badge", &canvasObject.transform());
    place(badge, {1, 0}, {-30, 30}, {120, 120});
    auto& badgeBox = badge.add<TextureBox>();
    badgeBox.setTexture(badgeTexture());
    badgeBox.setTint({0.6f, 0.8f, 1, 1});

    SceneObject& pause = s.createObject("Pause", &canvasObject.transform());
    place(pause, {1, 1}, {-20, -20}, {200, 80});
    pause.add<Panel>(Color{0.2f, 0.3f, 0.8f, 1});
    auto& button = pause.add<Button>();
    auto& pauseText = label(s, "PauseLabel", pause, "Pause", 32);
    // The text lies over the button, so it must let the pointer through for taps to reach the
    // button.
    pauseText.setCatchesPointer(false);

    // A button that plays a sound.
    SceneObject& horn = s.createObject("Horn", &canvasObject.transform());
    place(horn, {0.5f, 0}, {0, 30}, {220, 80});
    horn.add<Panel>(Color{0.85f, 0.25f, 0.2f, 1});
    auto& hornButton = horn.add<Button>();
    label(s, "HornLabel", horn, "Horn", 32);
    auto& speaker = horn.add<SoundEmitter>();
    auto hornSound = hornClip();
    // The handler holds a Ref instead of a plain reference and tests it at each click, so without
    // an emitter the click does nothing. The clip is made once, here, and reused by every click.
    hornButton.addClickHandler([speaker = Ref<SoundEmitter>(speaker), hornSound] {
        if (SoundEmitter* source = speaker.get()) source->playOnce(hornSound, 1);
    });

    auto& ticker = s.createObject("Ticker").add<DemoTicker>();
    ticker.status = Ref<TextLabel>(statusText);
    ticker.bar = Ref<Image>(barImage);
    ticker.gauge = Ref<Image>(gaugeImage);
    ticker.spinner = Ref<SceneObject>(spinner);

    // The routine lives on its own object, so switching the square off does not switch off the
    // object that has to show it again.
    auto& blinker = s.createObject("Blinker").add<DemoBlinker>();
    blinker.target = Ref<SceneObject>(blink);

    auto& pauser = s.createObject("PauseControl").add<DemoPause>();
    pauser.label = Ref<TextLabel>(pauseText);
    Ref<DemoPause> pauseRef(pauser);
    // Calls the same Toggle as the back key, so the label and the clock's speed agree whichever
    // was used.
    button.addClickHandler([pauseRef] {
        if (DemoPause* p = pauseRef.get()) p->Toggle();
    });

    // Comes last, when the scene's own objects and canvas are all in place.
    promo::addPromoToScene(s, settings);
}

}  // namespace showroom
