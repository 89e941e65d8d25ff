#include "scene/game_scene.h"

#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/files/data_folder.h"
#include "engine/render/camera.h"
#include "engine/ui/text_label.h"
#include "engine/ui/texture_box.h"
#include "game/ads/ads_setup.h"
#include "game/canvas_handler.h"
#include "game/keyboard_rider.h"
#include "kits/animated_text.h"
#include "kits/minimap.h"
#include "missions/mission_layout.h"
#include "missions/mission_templates.h"
#include "promo/promo_setup.h"
#include "ride/garage_view.h"
#include "ride/ride_scene.h"
#include "scene/game_sounds.h"
#include "screens/background_pause.h"
#include "screens/game_bindings.h"
#include "screens/game_ui.h"

namespace scene {

using namespace city;
using namespace ride;
using namespace screens;
using namespace missions;

using namespace engine;

namespace {

constexpr float kMinimapMetres = 260;  // world metres across the minimap: about two blocks each way

// An animated text on a label's object, for the controller's reveals.
Ref<kits::AnimatedText> animate(const Ref<TextLabel>& label) {
    return label ? Ref<kits::AnimatedText>(label->object().add<kits::AnimatedText>())
                 : Ref<kits::AnimatedText>();
}

void setScreens(game::canvas_handler& c, const GameUi& ui) {
    c.fuelEndPanel = ui.fuelEndPanel;
    c.GamePlay = ui.GamePlay;
    c.MainMenuPanel = ui.MainMenuPanel;
    c.VehicleSelectionPanel = ui.VehicleSelectionPanel;
    c.Pause_Panel = ui.Pause_Panel;
    c.blackScreen = ui.blackScreen;
    c.Quit_Panel = ui.Quit_Panel;
    c.loading_advert_panel = ui.loading_advert_panel;
    c.LoadingPanel = ui.LoadingPanel;
    c.LockObj = ui.LockObj;
    c.FuelPanel1 = ui.FuelPanel1;
    c.FuelPanel2 = ui.FuelPanel2;
    c.VideoIconFor2xFuel = ui.VideoIconFor2xFuel;
    c.fuelEndVideoOffer = ui.fuelEndVideoOffer;
    c.SelectPlayerBtn = ui.SelectPlayerBtn;
    c.SoundOnPng = ui.SoundOnPng;
    c.LockImg = ui.LockImg;
    c.LRBtn = ui.LRBtn;
    c.PriceVideosText = ui.PriceVideosText;
    c.TotalVodesWatched = ui.TotalVodesWatched;
    c.SpeedStat = ui.SpeedStat;
    c.EngineStat = ui.EngineStat;
    c.SteerStat = ui.SteerStat;
    c.CarNoText = ui.CarNoText;
    c.PriceTxt = animate(ui.PriceTxt);
    c.fill_Image = ui.fill_Image;
    c.fill_img_on_panel = ui.fill_img_on_panel;
    c.VideosFillImg = ui.VideosFillImg;
    c.SpeedStatImg = ui.SpeedStatImg;
    c.EngineStatImg = ui.EngineStatImg;
    c.SteerStatImg = ui.SteerStatImg;
    c.extraFuelFillImg = ui.extraFuelFillImg;
    c.NosFillimg = ui.NosFillimg;
    c.MissionAssignPanel = ui.MissionAssignPanel;
    c.MC_Panel = ui.MC_Panel;
    c.Mf_Panel = ui.Mf_Panel;
    c.InstructionText = ui.InstructionText;
    animate(ui.instructionLabel);
    c.Timer = ui.Timer;
    c.MiniMap = ui.MiniMap;
    c.HealthBar = ui.HealthBar;
    c.CPCounter = ui.CPCounter;
    c.DistCounter = ui.DistCounter;
    c.CashText = ui.CashText;
    c.SpeedText = ui.SpeedText;
    c.MissionNoText = ui.MissionNoText;
    c.MissionsDescriptionText = ui.MissionsDescriptionText;
    animate(ui.MissionsDescriptionText);
}

void setSounds(game::canvas_handler& c) {
    const GameSounds& s = gameSounds();
    c.btn_click = s.btn_click;
    c.beep = s.beep;
    c.GamePlayMusic = s.GamePlayMusic;
    c.GarageMusic = s.GarageMusic;
    c.click = s.click;
    c.PickupAudio = s.PickupAudio;
    c.MAssignSound = s.MAssignSound;
    c.McSound = s.McSound;
    c.MfSound = s.MfSound;
}

}  // namespace

void buildGameScene(Scene& scene, const GameSceneOptions& options) {
    // The ad manager first: the first one made lives for the whole run, a later scene's removes itself.
    ads::addAdmobManager(scene);

    RideOptions ride;
    ride.seed = options.seed;
    ride.trafficVehicles = 0;        // the controller fills the traffic at the play start
    ride.bike = -1;                  // and spawns the stored bike
    ride.freeRide = false;           // the controller handles the back key and the water
    ride.promo = false;              // the banners sit on the game's own screens
    ride.startOnSceneStart = false;  // the controller starts play from its main menu
    // The city's navigation mesh is built once and kept: building it is most of the start-up.
    ride.navigationCache = DataFolder::path() / "cache" / "city-navigation.bin";
    RideWorld* built = buildRideWorld(scene, ride);
    if (!built || !built->built()) {
        Log::error("game scene: the ride world could not be built; see the error above");
        return;
    }
    RideWorld& world = *built;
    promo::addPromoManager(scene, options.settings.promo);

    GameUi ui = buildGameUi(scene);
    MissionSet missions = buildMissions(scene, *world.city.layout);

    SceneObject& controllerObject = scene.createObject("canvas_handler");
    auto& c = controllerObject.add<game::canvas_handler>();
    c.Player_to_creat = world.bikeTemplates;
    // The first bike stands on a lane facing north, the orientation the controller spawns it in.
    world.spawnPoint->transform().setPositionAndRotation(
        onRoadSurface(scene, spotPosition(*world.city.layout, missionLayout().start)) + Vec3(0, 0.3f, 0),
        identityRotation());
    c.position_to_creat = world.spawnPoint->transform();
    // Behind the main menu the camera looks up the river over the city from above its south-west
    // corner; at Play the chase camera glides from there to the bike, under the loading cover.
    {
        const CityLayout& layout = *world.city.layout;
        const float east = static_cast<float>(layout.junctionsX() - 1) * layout.spacing();
        const float river = layout.riverMiddleZ();
        world.mainCamera->transform().setPosition(Vec3(-0.15f * east, 55, river - 0.55f * east));
        world.mainCamera->transform().lookAt(Vec3(0.55f * east, 0, river + 0.1f * east));
    }
    c.DummyCars = world.dummyCars;
    c.Respawn_Objects = world.river.respawnPoints;
    c.Dist.assign(c.Respawn_Objects.size(), 0);
    c.Missions = missions.templates;
    c.MissionsDescription = missions.descriptions;
    c.waypointCircuit = missions.routes;
    c.pathManager = missions.helicopterPath;
    c.MissionAssignObj = missions.markers;
    c.TransformForTraffic = world.transformForTraffic;
    c.GarageObj = world.garage;
    c.MainCamera = world.mainCamera;
    c.TrafficTarget = options.settings.trafficVehicles;
    if (!c.MainCamera->get<SoundEmitter>()) c.MainCamera->add<SoundEmitter>();
    auto& music = scene.createObject("MusicSource").add<SoundEmitter>();
    music.setLoop(true);
    c.MusicSource = music;
    setScreens(c, ui);
    setSounds(c);

    // The minimap kit on child 0 of MiniMap, drawing into the picture on child 1's canvas.
    SceneObject* mapCamera = &ui.MiniMap->transform().child(0)->object();
    auto& minimap = mapCamera->add<kits::Minimap>();
    minimap.display = ui.miniMapImage;
    minimap.metresAcross = kMinimapMetres;

    // The garage stage's own camera takes the picture while the garage shows.
    if (SceneObject* spot = scene.find("GarageCameraSpot", true)) {
        auto& view = world.garage->add<GarageView>();
        view.mainCamera = world.camera;
        view.menu = ui.MainMenuPanel;
        spot->add<Camera>().isMain = true;
    }

    bindGameButtons(ui.buttons, Ref<game::canvas_handler>(c));
    controllerObject.add<game::KeyboardRider>();
    controllerObject.add<screens::BackgroundPause>().controller = Ref<game::canvas_handler>(c);
}

void loadGameScene(Scene& scene, const SceneSettings& settings) {
    GameSceneOptions options;
    options.settings = settings;
    buildGameScene(scene, options);
}

}  // namespace scene
