/*
 * Gives every game test the same starting point. SetUp resets what outlives a scene (store, sound,
 * simulated ads, log echo, link launcher), and the scene itself comes into being only when a test
 * calls build(), so values stored or settings changed before that call are in place for the first
 * frame. From then on the helpers reach the controller and the ad manager through their static
 * instances. Time moves only when frames() runs. Physics events are mostly not simulated: the
 * helpers call the trigger and contact hooks directly, so their effect does not depend on anything
 * really touching.
 */
#pragma once
// A small game scene built in code, as the scene builder would: the ad manager, a flat ground, the
// main camera with its chase camera and audio source, every panel, label, image and clip the
// controller names, four bikes, three respawn points, three routes and a helicopter path, the fifteen
// mission templates with their triggers and target vehicles, the mission markers and the controller.
// A test fills the store first if it needs to, calls build(), and steps the headless loop with
// fixed frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/banner_view.h"
#include "engine/mobile_ads/interstitial_ad.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/activate_trigger.h"
#include "game/ads/admob_manager.h"
#include "game/canvas_handler.h"
#include "kits/animated_text.h"
#include "kits/car_controller.h"
#include "kits/chase_camera.h"
#include "kits/minimap.h"
#include "kits/motorbike_controller.h"
#include "kits/spline_path.h"
#include "kits/spline_path_mover.h"
#include "kits/waypoint_car_ai.h"
#include "kits/waypoint_circuit.h"
#include "kits/waypoint_progress_tracker.h"
#include "tests/engine/files/temp_folder.h"

namespace game::testing {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// One bike template and one garage model are made per index below this, so the same number picks a
// bike in Player_to_creat and its model in DummyCars.
inline constexpr int kBikes = 4;
inline constexpr const char* kOwnApp = "ca-app-pub-1000000000000001~1";
inline constexpr const char* kOwnBanner = "ca-app-pub-1000000000000001/2";
inline constexpr const char* kOwnInterstitial = "ca-app-pub-1000000000000001/3";
inline constexpr const char* kFuelVideoUnit = "ca-app-pub-1000000000000001/4";
inline constexpr const char* kVehicleVideoUnit = "ca-app-pub-1000000000000001/5";
// Missions are numbered 0 to 14 in templates, triggers and marker names; only the description text
// counts from 1.
inline constexpr int kMissions = 15;

// A respawn point: where, and the heading along its road in degrees about Y.
struct RespawnPoint {
    Vec3 position;
    float headingDeg;
};

class GameWorld : public ::testing::Test {
  protected:
    // Sixty of these make one second, so seconds(2) runs 120 frames.
    static constexpr double kFrame = 1.0 / 60.0;  // unscaled seconds of a fine frame
    // Four frames to the second: a minute takes 240 steps instead of 3600.
    static constexpr double kCoarse = 0.25;       // unscaled seconds of a frame in long waits

    // The store is opened here, not in build(), so that a test can write saved values first. Its
    // file lies in this fixture's own folder, so nothing saved by one test reaches the next.
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::KeyValueStore::main().open(data.path() / "prefs.sqlite");
        engine::Application::resetQuit();
        // Records the address and reports success, so a link tapped in the game opens nothing on
        // the machine running the tests.
        engine::Application::setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        sound = &engine::SoundMixer::useNullBackend();
        engine::SoundMixer::setMasterVolume(1);
        // Ad settings live in a shared object, so a test that changed the fill setting would
        // otherwise change it for the tests after it.
        engine::AdSimulation::get().reset();
    }

    // The scene goes first, while the store, the ad simulation and the sound backend are still in
    // place for whatever its objects do as they are destroyed. The launcher is replaced because
    // the one from SetUp captures this fixture and would be left pointing at a destroyed object.
    void TearDown() override {
        scene.reset();
        engine::AdSimulation::get().reset();
        engine::KeyValueStore::main().close();
        engine::Application::setUrlLauncher({});
        engine::Application::resetQuit();
        engine::SoundMixer::setMasterVolume(1);
        engine::Log::setEcho(true);
    }

    engine::KeyValueStore& store() { return engine::KeyValueStore::main(); }

    // Builds the scene and runs its first frame (creation and scene-start hooks).
    void build() {
        // The new scene is constructed before the assignment destroys an earlier one. Loading
        // comes after that, so buildInto never runs while the old scene is still held here.
        scene = std::make_unique<engine::Scene>();
        // input() dereferences the result of its lookup, so this system has to be present in each
        // scene built here.
        scene->addSystem(std::make_unique<engine::InputSystem>());
        // The loader keeps a pointer to the fixture. That holds because TearDown destroys the
        // scene before the fixture ends.
        scene->setLoader([this](engine::Scene& s) { buildInto(s); });
        scene->load();
        frames(1);
    }

    // This and the accessors below dereference without a check. Call them only after build();
    // bike() also needs a bike to have been spawned.
    canvas_handler& ch() { return *canvas_handler::instance; }
    engine::InputSystem& input() { return *scene->system<engine::InputSystem>(); }
    ads::AdmobManager& adManager() { return *ads::AdmobManager::instance; }
    kits::MotorbikeController& bike() { return *ch().bikeControl; }
    kits::ChaseCamera& camera() { return *ch().MainCamera->get<kits::ChaseCamera>(); }

    void frames(int count, double frameSeconds = kFrame) {
        for (int i = 0; i < count; ++i) scene->runFrame(frameSeconds);
    }
    // Frames covering `s` unscaled seconds: fine frames by default, coarse ones for long waits.
    void seconds(double s, double frameSeconds = kFrame) {
        // Rounds to the nearest whole frame, because 1/60 is not exact in binary and cutting off
        // could lose a frame. A span that is no multiple of the frame comes out slightly
        // different: 2.1 s is 126 fine frames, but at 0.25 s it is 8.4, so 8 frames and only 2 s
        // pass.
        frames(static_cast<int>(std::lround(s / frameSeconds)), frameSeconds);
    }
    // The tap is only queued, so one frame must run before the game can react to it.
    void tapBack() {
        input().queueKeyTap(engine::kBackKey);
        frames(1);
    }

    SceneObject& named(const std::string& name) {
        SceneObject* o = scene->find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // Asks the object alone and does not look at its parents, so a button left on inside a hidden
    // panel still counts as shown. An empty reference or null pointer counts as not shown.
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeOwn(); }
    static bool shown(SceneObject* o) { return o && o->activeOwn(); }
    static bool shown(SceneObject& o) { return o.activeOwn(); }
    // Gives null for an empty reference or an index past the last child. Children are counted in
    // the order buildInto creates them, so reordering those lines changes what an index finds.
    static SceneObject* child(const Ref<SceneObject>& o, std::size_t i) {
        return o && o->transform().child(i) ? &o->transform().child(i)->object() : nullptr;
    }
    static std::string text(const Ref<engine::TextLabel>& label) { return label ? label->text() : "<none>"; }
    // Returns -1 when there is no image, so a missing one cannot pass for an empty bar at 0.
    static float fill(const Ref<engine::Image>& image) { return image ? image->fillLevel() : -1; }
    // Index 1 is MinimapCanvas, created after MinimapCamera. The canvas's enabled flag is read,
    // not the active state of its object.
    bool minimapShown() { return child(ch().MiniMap, 1)->get<engine::Canvas>()->enabled(); }

    // One-shots since the last call, as "clip:volume".
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const auto& p : sound->takePlayed()) {
            if (p.oneShot) out.push_back(p.clip + ":" + formatVolume(p.volume));
        }
        return out;
    }
    static std::string formatVolume(float v) {
        char text[16];
        // The %g format keeps six significant digits and drops trailing zeros, so a float 0.7
        // prints as "0.7" and 1 as "1", which lets tests compare plain strings.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    // Play, through the loading cover into the HUD.
    void startPlay() {
        ch().Play();
        seconds(2.1);
    }

    // The bike's collider entering a trigger volume (what the physics reports).
    void enter(SceneObject& volume) {
        engine::TriggerEvent event;
        event.other = bikeCollider();
        event.otherTag = "Player_collider";
        for (auto* trigger : volume.getAll<ActivateTrigger>()) trigger->onVolumeEnter(event);
    }
    void enter(const std::string& name) { enter(named(name)); }
    // Null when the bike has no child of that name. bikeTemplate adds only the controller
    // component and creates no such child itself.
    SceneObject* bikeCollider() {
        engine::Transform* c = ch().Player->transform().childNamed("Collider");
        return c ? &c->object() : nullptr;
    }
    // A mission car entering a volume (what its trigger and the car's own hook hear).
    void carEnters(SceneObject& car, SceneObject& volume) {
        engine::TriggerEvent atVolume;
        atVolume.other = car;
        atVolume.otherTag = car.tag();
        for (auto* trigger : volume.getAll<ActivateTrigger>()) trigger->onVolumeEnter(atVolume);
        engine::TriggerEvent atCar;
        atCar.other = volume;
        atCar.otherTag = volume.tag();
        if (auto* controller = car.get<kits::CarController>()) controller->onVolumeEnter(atCar);
    }
    // The bike striking the mission car.
    void hitCar(SceneObject& car) {
        engine::Contact contact;
        contact.other = bikeCollider();
        contact.otherTag = "Player_collider";
        car.get<kits::CarController>()->onContactBegin(contact);
    }
    // Into the bike's trigger hook, as the bike reports a volume it entered.
    void dropIntoWater() { bike().onVolumeEntered(named("Water")); }

    // Marker, panel, Go: the mission runs.
    void startMission(int no) {
        enter("MissionMarker_" + std::to_string(no));
        // 7 s of game time; an interstitial of an earlier mission's end may hold the game still meanwhile.
        seconds(7.1);
        // Allows up to 12 more seconds, a frame at a time, and stops as soon as the button shows.
        // Frames advance unscaled time, so an ad that holds game time still can run out during
        // this wait.
        for (double t = 0; t < 12 && !shown(named("Go")); t += kFrame) frames(1);
        // A failed ASSERT returns from this helper only, so Go() is skipped but the calling test
        // carries on.
        ASSERT_TRUE(shown(named("Go"))) << "the Go button shows 7 s after the marker";
        ch().Go();
    }
    // Searches the running mission by object name, for example "EndPoint" or "PickPoint_3". Gives
    // null when no mission is running or it has no such part.
    SceneObject* missionPart(const std::string& name) {
        if (!ch().CurrentMission) return nullptr;
        engine::SceneObject* found = nullptr;
        // Returning false ends the walk at the first match. The test on found keeps that match
        // even if another object is visited afterwards.
        ch().CurrentMission->visit(true, [&](SceneObject& o) {
            if (!found && o.name() == name) found = &o;
            return found == nullptr;
        });
        return found;
    }

    // Frames until no full-screen ad and no advert cover is on screen (the simulated interstitial
    // closes by itself after 3 s of unscaled time); at most `limit` unscaled seconds.
    void waitOutAds(double limit = 12) {
        for (double t = 0; t < limit; t += kFrame) {
            if (!engine::AdSimulation::get().showing() && !shown(ch().loading_advert_panel)) return;
            frames(1);
        }
        ADD_FAILURE() << "an ad or its cover is still on screen after " << limit << " s";
    }

    // May be null, which is why bannerVisible() checks the pointer before asking.
    const engine::BannerView* banner() { return adManager().currentBanner(); }
    bool bannerVisible() { return banner() && banner()->visible(); }
    bool interstitialShowing() {
        return adManager().currentInterstitial() && adManager().currentInterstitial()->showing();
    }

    // Declared before the scene, so it is destroyed after it. TearDown has closed the store file
    // inside it by then.
    engine::testing::TempFolder data;
    std::unique_ptr<engine::Scene> scene;
    // Not owned here; it points at the backend that SetUp switched the mixer to.
    engine::NullSoundBackend* sound = nullptr;
    std::vector<std::string> opened;  // URLs handed to the system

    // Respawn points; a test may change them before build().
    std::vector<RespawnPoint> respawnPoints{{{30, 0.5f, 0}, 0}, {{0, 0.5f, 10}, 90}, {{0, 0.5f, -10}, 180}};
    // Called at the end of each scene build, before the controller's first frame.
    std::function<void(engine::Scene&)> extraBuild;

  private:
    // 4410 samples at 44100 a second make a tenth of a second of sound. The name matters most,
    // since played() reports it.
    static std::shared_ptr<engine::SoundClip> clip(const std::string& name) {
        return engine::SoundClip::fromSamples(name, std::vector<std::int16_t>(4410, 100), 1, 44100);
    }
    // Without a parent the object sits at the top of the scene. The active state is set before the
    // caller adds components or children.
    static SceneObject& object(engine::Scene& s, const std::string& name, SceneObject* parent = nullptr,
                               bool active = true) {
        SceneObject& o = s.createObject(name, parent ? &parent->transform() : nullptr);
        o.setActive(active);
        return o;
    }
    // A screen or panel the scene starts with switched off.
    static SceneObject& hidden(engine::Scene& s, const std::string& name) {
        return object(s, name, nullptr, false);
    }
    // A hidden HUD counter whose first child carries its label.
    static SceneObject& counter(engine::Scene& s, const std::string& name, const std::string& labelName) {
        SceneObject& panel = hidden(s, name);
        label(s, labelName, &panel);
        return panel;
    }
    static Ref<engine::TextLabel> label(engine::Scene& s, const std::string& name,
                                        SceneObject* parent = nullptr) {
        return object(s, name, parent).add<engine::TextLabel>();
    }
    static Ref<engine::Image> image(engine::Scene& s, const std::string& name,
                                    SceneObject* parent = nullptr) {
        return object(s, name, parent).add<engine::Image>();
    }

    // A mission car: a still body the tests move by hand, driven by the waypoint AI.
    static void carInto(SceneObject& car) {
        // carEnters() passes this tag on to the volume as the tag of whatever came in.
        car.setTag("MissionCar");
        car.add<engine::PhysicsBody>().setKinematic(true);
        car.add<kits::CarController>();
        car.add<kits::WaypointProgressTracker>();
        car.add<kits::WaypointCarAI>();
    }
    // Makes a trigger of any kind as a child of the mission root; the callback sets the flag that
    // decides which kind.
    static void trigger(SceneObject& root, const std::string& name, int no, Vec3 at,
                        std::function<void(ActivateTrigger&)> flags) {
        SceneObject& o = root.scene().createObject(name, &root.transform());
        o.transform().setPosition(at);
        flags(o.add<ActivateTrigger>());
        // Written after the callback, so the number of the mission wins over anything set there.
        o.get<ActivateTrigger>()->MissionNo = no;
    }
    // The recipe captures the number by value, because it runs when a mission is created from the
    // template, after this function has returned. Mission 1, for example, gets a plain Target, an
    // active Destination, an EndPoint and seven pick points; mission 3 gets a car as Target, a
    // Destination, a StartPoint and an EndPoint.
    static engine::ObjectTemplate missionTemplate(int no) {
        return engine::ObjectTemplate("Mission_" + std::to_string(no), [no](SceneObject& root) {
            engine::Scene& s = root.scene();
            SceneObject& target = s.createObject(no == 7 ? "Helicopter" : "Target", &root.transform());
            target.transform().setPosition({0, 0, 5});
            if (no == 3 || no == 5 || no == 8 || no == 9) carInto(target);
            // The helicopter has to wait until something starts it, instead of setting off when
            // the mission is created.
            if (no == 7) target.add<kits::SplinePathMover>().startsOnItsOwn = false;
            SceneObject& destination = s.createObject("Destination", &root.transform());
            // Missions 2 and 6, the ones with a single pick point, begin with their destination
            // switched off.
            destination.setActive(no != 2 && no != 6);
            trigger(root, "EndPoint", no, {200, 0, 0}, [](ActivateTrigger& t) { t.EndPoint = true; });
            if (no == 3 || no == 7 || no == 8) {
                trigger(root, "StartPoint", no, {0, 0, 20}, [](ActivateTrigger& t) { t.StartPoint = true; });
            }
            // Missions 1 and 4 get seven pick points, 2 and 6 get one, the rest none and so skip
            // the loop.
            const int picks = (no == 1 || no == 4) ? 7 : (no == 2 || no == 6) ? 1 : 0;
            // Counts from 1, so the names run from PickPoint_1 to PickPoint_7 and stand at x = 10
            // to 70.
            for (int k = 1; k <= picks; ++k) {
                trigger(root, "PickPoint_" + std::to_string(k), no, {10.0f * k, 0, 30},
                        [](ActivateTrigger& t) { t.PickPoint = true; });
            }
        });
    }
    // The bikes differ only in name, which is how a test tells which one was spawned.
    static engine::ObjectTemplate bikeTemplate(int k) {
        return engine::ObjectTemplate("Bike_" + std::to_string(k),
                                      [](SceneObject& root) { root.add<kits::MotorbikeController>(); });
    }

    void buildInto(engine::Scene& s) {
        // The result is not used; the call is made for its effect on the scene, ahead of the first
        // collider and body.
        engine::PhysicsWorld::of(s);
        // The publisher's units, one per purpose, so a test can tell which video was asked for (the
        // simulated network fills them as it fills the published test units).
        auto& manager = s.createObject("AdmobManager").add<ads::AdmobManager>();
        // These are set while the scene loads, so they are in place before the first frame runs
        // the start hooks.
        manager.ANDROID_AppId = kOwnApp;
        manager.ANDROID_BannerId = kOwnBanner;
        manager.ANDROID_InterstitialId = kOwnInterstitial;
        manager.ANDROID_RewardedId_Fuel = kFuelVideoUnit;
        manager.ANDROID_RewardedId_Vehicle = kVehicleVideoUnit;

        SceneObject& ground = object(s, "Ground");
        // A box 1 high centred at -0.5 has its top at y = 0, just under the bike's spawn point at
        // 0.1.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<engine::BoxCollider>(Vec3(400, 1, 400));
        SceneObject& water = object(s, "Water");
        water.setTag("Respawn");
        water.transform().setPosition({0, -20, 0});

        SceneObject& controllerObject = object(s, "canvas_handler");
        // Added before most of what it refers to exists. That works because its fields are filled
        // further down, before the first frame.
        canvas_handler& c = controllerObject.add<canvas_handler>();

        SceneObject& cameraObject = object(s, "MainCamera");
        cameraObject.add<kits::ChaseCamera>();
        cameraObject.add<engine::SoundEmitter>();
        c.MainCamera = cameraObject;
        c.MusicSource = object(s, "MusicSource").add<engine::SoundEmitter>();

        for (int k = 0; k < kBikes; ++k) {
            // Both lists must grow together, since one index is used for the bike and for its
            // garage model.
            c.Player_to_creat.push_back(bikeTemplate(k));
            c.DummyCars.push_back(hidden(s, "DummyCar_" + std::to_string(k)));
        }
        SceneObject& spawn = object(s, "position_to_creat");
        spawn.transform().setPosition({0, 0.1f, 0});
        c.position_to_creat = spawn.transform();
        c.TransformForTraffic = object(s, "TransformForTraffic");
        // Uses the list as the test left it, so its length and order become those of
        // Respawn_Objects.
        for (std::size_t k = 0; k < respawnPoints.size(); ++k) {
            SceneObject& point = object(s, "Respawn_" + std::to_string(k + 1));
            point.transform().setPosition(respawnPoints[k].position);
            point.transform().setEulerDegrees({0, respawnPoints[k].headingDeg, 0});
            c.Respawn_Objects.push_back(point);
        }

        // Screens.
        c.GamePlay = hidden(s, "GamePlay");
        c.MainMenuPanel = hidden(s, "MainMenuPanel");
        c.VehicleSelectionPanel = hidden(s, "VehicleSelectionPanel");
        c.Pause_Panel = hidden(s, "Pause_Panel");
        c.blackScreen = hidden(s, "blackScreen");
        c.Quit_Panel = hidden(s, "Quit_Panel");
        c.loading_advert_panel = hidden(s, "loading_advert_panel");
        c.LoadingPanel = hidden(s, "LoadingPanel");
        // The children keep their own active flag on while the panel is off, so shown() on the
        // video offer is true from the start.
        SceneObject& fuelEnd = hidden(s, "fuelEndPanel");
        object(s, "fill_img_on_panel_frame", &fuelEnd);
        object(s, "OnClickFuelFill", &fuelEnd);
        c.fuelEndVideoOffer = object(s, "WatchVideoAdForFreeFuel", &fuelEnd);
        c.fuelEndPanel = fuelEnd;
        c.LockObj = hidden(s, "LockObj");
        c.FuelPanel1 = object(s, "FuelPanel1");
        c.FuelPanel2 = object(s, "FuelPanel2");
        c.VideoIconFor2xFuel = object(s, "VideoIconFor2xFuel");
        c.GarageObj = hidden(s, "GarageObj");
        c.SelectPlayerBtn = hidden(s, "SelectPlayer");
        c.SoundOnPng = object(s, "SoundOnPng");
        c.LockImg = hidden(s, "LockImg");
        c.LRBtn = object(s, "LRBtn");

        c.btn_click = clip("btn_click");
        c.beep = clip("beep");
        c.GamePlayMusic = clip("GamePlayMusic");
        c.GarageMusic = clip("GarageMusic");

        c.PriceVideosText = label(s, "PriceVideosText");
        c.TotalVodesWatched = label(s, "TotalVodesWatched");
        c.SpeedStat = label(s, "SpeedStat");
        c.EngineStat = label(s, "EngineStat");
        c.SteerStat = label(s, "SteerStat");
        c.CarNoText = label(s, "CarNoText");
        SceneObject& price = object(s, "PriceTxt");
        price.add<engine::TextLabel>();
        // The controller holds the animation component here, not the label, so tests read both
        // text() and playing() from it.
        c.PriceTxt = price.add<kits::AnimatedText>();

        c.fill_Image = image(s, "fill_Image");
        c.fill_img_on_panel = image(s, "fill_img_on_panel");
        c.VideosFillImg = image(s, "VideosFillImg");
        c.SpeedStatImg = image(s, "SpeedStatImg");
        c.EngineStatImg = image(s, "EngineStatImg");
        c.SteerStatImg = image(s, "SteerStatImg");
        c.extraFuelFillImg = image(s, "extraFuelFillImg");
        c.NosFillimg = image(s, "NosFillimg");
        c.NosFillimg->setFillLevel(0.25f);

        // Routes and the helicopter path.
        for (int r = 0; r < 3; ++r) {
            SceneObject& route = object(s, "Route_" + std::to_string(r));
            for (int p = 0; p < 4; ++p) {
                SceneObject& point = object(s, "Waypoint", &route);
                // Relies on whole-number division: p = 0 to 3 gives (0, 0), (40, 0), (0, 40) and
                // (40, 40) in x and z, a zigzag and not a walk round the square. Each route is
                // shifted by 50 in x, so route 1 lies between 50 and 90.
                point.transform().setPosition({r * 50.0f + (p % 2) * 40.0f, 0, (p / 2) * 40.0f});
            }
            // Added once the four waypoints are already children of the route.
            c.waypointCircuit.push_back(route.add<kits::WaypointCircuit>());
        }
        SceneObject& path = object(s, "HelicopterPath");
        for (int p = 0; p < 3; ++p) {
            // Three nodes in a straight line at height 30, with z at 0, 40 and 80.
            object(s, "Node", &path).transform().setPosition({0, 30, 40.0f * p});
        }
        c.pathManager = path.add<kits::SplinePath>();

        // Missions.
        for (int no = 0; no < kMissions; ++no) {
            c.Missions.push_back(missionTemplate(no));
            c.MissionsDescription.push_back("Description of mission " + std::to_string(no + 1));
        }
        SceneObject& assign = hidden(s, "MissionAssignPanel");
        SceneObject& buttons = object(s, "Buttons", &assign);
        object(s, "Go", &buttons);
        object(s, "Continue", &buttons);
        c.MissionAssignPanel = assign;
        c.MC_Panel = hidden(s, "MC_Panel");
        c.Mf_Panel = hidden(s, "Mf_Panel");
        SceneObject& instruction = hidden(s, "InstructionText");
        SceneObject& instructionLabel = object(s, "InstructionLabel", &instruction);
        instructionLabel.add<engine::TextLabel>();
        instructionLabel.add<kits::AnimatedText>();
        // Starts switched off two levels below the panel, while the label and the frame beside it
        // start on.
        object(s, "Decoration", &object(s, "Frame", &instruction), false);
        c.InstructionText = instruction;
        SceneObject& markers = object(s, "MissionAssignObj");
        for (int no = 0; no < kMissions; ++no) {
            SceneObject& marker = object(s, "MissionMarker_" + std::to_string(no), &markers);
            // Markers run from x = -50 for mission 0 to -190 for mission 14, which keeps them on
            // the ground that ends at -200.
            marker.transform().setPosition({-50.0f - 10 * no, 0, 0});
            auto& t = marker.add<ActivateTrigger>();
            t.MissionAssign = true;
            t.MissionNo = no;
        }
        c.MissionAssignObj = markers;
        c.Timer = counter(s, "Timer", "TimerText");
        SceneObject& minimap = object(s, "MiniMap");
        // Must stay the first child: tests fetch the map component as child 0 and the canvas as
        // child 1.
        object(s, "MinimapCamera", &minimap).add<kits::Minimap>().sizePixels = 16;
        SceneObject& minimapDrawing = object(s, "MinimapCanvas", &minimap);
        minimapDrawing.add<engine::Canvas>();
        minimapDrawing.add<engine::Image>();
        c.MiniMap = minimap;
        SceneObject& health = hidden(s, "HealthBar");
        image(s, "HealthFillImg", &health);
        c.HealthBar = health;
        c.CPCounter = counter(s, "CPCounter", "CPcounterText");
        c.DistCounter = counter(s, "DistCounter", "DistcounterText");
        c.CashText = label(s, "CashText");
        c.SpeedText = label(s, "SpeedText");
        c.MissionNoText = label(s, "MissionNoText");
        SceneObject& description = object(s, "MissionsDescriptionText");
        // Here the controller keeps the label, unlike PriceTxt, although an animation sits on the
        // same object too.
        c.MissionsDescriptionText = description.add<engine::TextLabel>();
        description.add<kits::AnimatedText>();
        c.click = clip("click");
        c.PickupAudio = clip("PickupAudio");
        c.MAssignSound = clip("MAssignSound");
        c.McSound = clip("McSound");
        c.MfSound = clip("MfSound");
        // Runs last, so a test's addition finds every object and field above set and may replace
        // them.
        if (extraBuild) extraBuild(s);
    }
};

}  // namespace game::testing
