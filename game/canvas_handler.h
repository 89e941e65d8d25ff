#pragma once
// The game's one controller: screens, sound, cash, the touch controls it forwards to the bike, the
// start of play, pause and the quit dialog (canvas_handler.cpp); missions with their timer, counters
// and health bar (canvas_missions.cpp); the garage and bike selection (canvas_garage.cpp); fuel,
// respawn, traffic and ad pacing (canvas_fuel.cpp). Everything else reaches it through `instance`.
//
// The public fields are what the scene builder sets (references to panels, labels, images, clips and
// templates); the scene must give every object reference the controller uses. Runs on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "engine/core/routine.h"

namespace engine {
class Image;
class SceneObject;
class SoundClip;
class SoundEmitter;
class TextLabel;
class Transform;
}  // namespace engine

namespace ads {
class AdmobManager;
}  // namespace ads

namespace kits {
class AnimatedText;
class ChaseCamera;
class MotorbikeController;
class SplinePath;
class WaypointCircuit;
}  // namespace kits

namespace game {

class canvas_handler : public engine::Component {
  public:
    // --- Fields, in the order the scene builder knows them. ---
    engine::Ref<engine::SceneObject> Player;              // the bike in play; empty until the first spawn
    std::vector<engine::ObjectTemplate> Player_to_creat;  // bike templates by bike number
    engine::Ref<engine::Transform> position_to_creat;     // spawn point of the bike
    engine::Ref<engine::SceneObject> fuelEndPanel;        // out-of-fuel panel; child 1 is the refill button
    std::vector<engine::Ref<engine::SceneObject>> DummyCars;        // garage models; one per bike
    std::vector<engine::Ref<engine::SceneObject>> Respawn_Objects;  // respawn points (at least one)
    std::vector<engine::ObjectTemplate> Missions;                   // mission templates by mission number
    std::vector<std::string> MissionsDescription;                   // mission descriptions by mission number
    std::vector<float> Dist = std::vector<float>(6, 0.0f);  // metres; resized to the respawn points on use
    int mission_no = 0;                                     // unused by the logic
    engine::Ref<engine::SceneObject> GamePlay;              // the play HUD
    engine::Ref<engine::SceneObject> MainMenuPanel;
    engine::Ref<engine::SceneObject> VehicleSelectionPanel;  // garage screen
    engine::Ref<engine::SceneObject> Pause_Panel;
    engine::Ref<engine::SceneObject> blackScreen;  // cover during a respawn
    engine::Ref<engine::SceneObject> Quit_Panel;
    engine::Ref<engine::SceneObject> loading_advert_panel;  // cover around an interstitial
    engine::Ref<engine::SceneObject> LoadingPanel;
    engine::Ref<engine::SceneObject> TransformForTraffic;  // the traffic's watch point; rides on the bike
    engine::Ref<engine::SceneObject> LockObj;              // lock overlay of a locked bike
    engine::Ref<engine::SceneObject> FuelPanel1;           // never switched by the logic
    engine::Ref<engine::SceneObject> FuelPanel2;           // never switched by the logic
    engine::Ref<engine::SceneObject> VideoIconFor2xFuel;   // offers the extra tank for a video
    engine::Ref<engine::SceneObject> fuelEndVideoOffer;    // the refill screen's offer of the same
    engine::Ref<engine::SceneObject> GarageObj;            // the garage stage
    engine::Ref<engine::SceneObject> SelectPlayerBtn;
    engine::Ref<engine::SceneObject> SoundOnPng;  // sound-on icon
    engine::Ref<engine::SceneObject> LockImg;     // lock icon
    engine::Ref<engine::SceneObject> LRBtn;       // on-screen steering buttons
    std::shared_ptr<engine::SoundClip> btn_click;
    std::shared_ptr<engine::SoundClip> beep;
    std::shared_ptr<engine::SoundClip> GamePlayMusic;
    std::shared_ptr<engine::SoundClip> GarageMusic;
    static engine::Ref<canvas_handler> instance;       // the live controller, set at creation
    int earnCoins = 0;                                 // unused by the logic
    int totalEarnCoins = 0;                            // unused by the logic
    engine::Ref<engine::TextLabel> PriceVideosText;    // videos that unlock the shown bike
    engine::Ref<engine::TextLabel> TotalVodesWatched;  // videos watched / needed
    engine::Ref<engine::TextLabel> SpeedStat;
    engine::Ref<engine::TextLabel> EngineStat;
    engine::Ref<engine::TextLabel> SteerStat;
    engine::Ref<engine::TextLabel> CarNoText;
    engine::Ref<kits::AnimatedText> PriceTxt;     // message line of the garage
    bool ExtraFueling = false;                    // the extra tank is in use
    int temp2 = 0;                                // loop index of the nearest-point search
    engine::Ref<engine::SoundEmitter> Source;     // one-shots; taken from MainCamera at scene start
    engine::Ref<engine::SceneObject> MainCamera;  // carries the chase camera and an audio source
    engine::Ref<engine::SoundEmitter> MusicSource;
    int count = 0;                                 // seconds left on the mission timer
    int CountForFuel = 0;                          // fuel ticks left in the current tank
    int PlayerNo = 0;                              // copy of the stored bike index; nothing reads it
    int PlayerToSelect = 0;                        // bike shown in the garage
    bool Fill_fuel_start = false;                  // the refill animation runs
    bool DestroyTraffic = false;                   // spawned traffic exists; nothing reads it
    engine::Ref<engine::Image> fill_Image;         // HUD fuel gauge, 0..1
    engine::Ref<engine::Image> fill_img_on_panel;  // out-of-fuel panel gauge, 0..1
    engine::Ref<engine::Image> VideosFillImg;      // watched-videos bar, 0..1
    engine::Ref<engine::Image> SpeedStatImg;
    engine::Ref<engine::Image> EngineStatImg;
    engine::Ref<engine::Image> SteerStatImg;
    engine::Ref<engine::Image> extraFuelFillImg;         // extra tank gauge, 0..1
    engine::Ref<engine::Image> NosFillimg;               // boost gauge, 0..1
    engine::Ref<kits::MotorbikeController> bikeControl;  // controller of Player
    int CurrentMissionNo = 0;                            // mission offered or played
    int CPcounterInt = 0;                                // checkpoints taken
    int TotalCp = 0;                                     // checkpoints to take
    engine::Ref<engine::SceneObject> AICar;              // mission target (car or helicopter)
    engine::Ref<engine::SceneObject> CurrentMission;     // live copy of the mission template
    bool MissionContinue = false;                        // a mission runs
    engine::Ref<engine::TextLabel> TimerText;            // found at scene start (child 0 of Timer)
    engine::Ref<engine::TextLabel> CPcounterText;
    engine::Ref<engine::TextLabel> DistcounterText;
    engine::Ref<engine::Image> HealthFillImg;  // found at scene start (child 0 of HealthBar)
    bool StartCalculatingDistance = false;     // the per-frame distance watch is on
    bool TrafficCheck = false;                 // true: leaving a mission does not refill traffic
    bool MAssignOnce = false;                  // the assignment panel is open or opening
    float dist = 0;                            // metres to the mission target, last measured
    std::vector<engine::Ref<kits::WaypointCircuit>> waypointCircuit;  // routes of mission cars
    engine::Ref<kits::SplinePath> pathManager;                        // path of the mission helicopter
    engine::Ref<engine::SceneObject> MissionAssignPanel;
    engine::Ref<engine::SceneObject> MC_Panel;          // mission complete
    engine::Ref<engine::SceneObject> Mf_Panel;          // mission failed
    engine::Ref<engine::SceneObject> InstructionText;   // instruction banner
    engine::Ref<engine::SceneObject> MissionAssignObj;  // the mission markers
    engine::Ref<engine::SceneObject> Timer;             // child 0 holds the text
    engine::Ref<engine::SceneObject> MiniMap;           // child 0: minimap component, child 1: its canvas
    engine::Ref<engine::SceneObject> HealthBar;         // child 0 holds the fill image
    engine::Ref<engine::SceneObject> CPCounter;         // child 0 holds the text
    engine::Ref<engine::SceneObject> DistCounter;       // child 0 holds the text
    engine::Ref<engine::TextLabel> CashText;
    engine::Ref<engine::TextLabel> SpeedText;  // unused by the logic
    engine::Ref<engine::TextLabel> MissionNoText;
    engine::Ref<engine::TextLabel> MissionsDescriptionText;  // carries an animated text
    std::shared_ptr<engine::SoundClip> click;
    std::shared_ptr<engine::SoundClip> PickupAudio;
    std::shared_ptr<engine::SoundClip> MAssignSound;
    std::shared_ptr<engine::SoundClip> McSound;
    std::shared_ptr<engine::SoundClip> MfSound;
    float ValueForVideoFillBar = 0;  // one over the index of the shown locked bike

    // --- Settings of our own. ---
    std::string RateUsUrl = "market://details?id=com.quillmoth.rideout";  // the game's store page
    std::string MoreGamesUrl = "market://search?q=pub:Quillmoth";         // the developer's page
    // Spawn attempts in a row that add no vehicle before the traffic fill stops; > 0.
    static constexpr int kMaxFruitlessSpawns = 1000;
    int TrafficTarget = 150;                        // vehicles around the bike in free riding, >= 0
    static constexpr int kFuelTicksPerTank = 120;   // one tick a second of game time
    static constexpr float kFuelPerTick = 0.0084f;  // gauge drop per tick, 0..1
    static constexpr float kRefillSeconds = 5;      // refill animation, seconds of game time
    static constexpr int kMissionReward = 300;      // cash for a completed mission
    static constexpr float kMissionRange = 100;     // metres to the target before a mission fails

    // --- State of our own. ---
    // The mission of the marker that last opened the assignment panel, or -1 before any did: what the
    // `mission` command answers while the offer is pending, and the marker whose OfferedMission brakes
    // the bike. Held here so a reloaded scene starts with none.
    int offeredMissionNo = -1;

    // --- Engine hooks. ---
    void onCreate() override;
    void onSceneStart() override;
    void onFrame() override;
    void onDestroyed() override;

    // The one rule of the controls: the bike answers the rider only while the HUD is up and nothing
    // covers it (a panel, a cover, the black screen, a full-screen ad, the dry second of the tank, an
    // offered or ending mission). The keyboard and game controller ask it too.
    bool riderInControl() const;
    // The steering the player chose (ControlType): true for tilt. Every bike spawned takes it.
    bool tiltChosen() const { return tiltChosen_; }

    // --- Screens, sound, cash and touch controls. ---
    void Play();
    engine::Routine PlayStep();
    void Pause_Resume();
    void Quit();
    void Quit_Yes();
    void Home();
    void RateUs();
    void MoreGames();
    void SetSound();
    void Sound();
    void MusicPlay(std::shared_ptr<engine::SoundClip> clip, float volume);  // volume 0..1
    void UpdateCash(int amount);
    void ChangeCamera();
    void ControlType(bool Tilt);
    void ResetCar();
    void Accelration(float amnt);  // 0..1
    void Brake(float amnt);        // 0..1
    void Steering(float amnt);     // -1..1
    void HandBrake(bool Active);
    void Nitro(bool nos);
    void reset_all_inputs();
    void Beep_sound();
    void Black_screen_off();
    void ShowMiniMap();
    void hideMiniMap();
    void ShowMessage(std::string Message);

    // --- Missions. ---
    void ActiveMissionAssignPanel(int no);
    engine::Routine ActiveBtns(int no);
    void Go();
    void Continue();
    void MissionComplete();
    void MissionFail();
    engine::Routine Mc_Steps();
    engine::Routine MF_Steps();
    void PickThings();
    void CheckPointCounter();
    void ActiveCheckPointCounter(bool active);
    void ActiveDistanceCalculator(bool active);
    void DistanceCalculatorFromAiCar();
    void StartTimer(int time);  // mission timer, seconds
    void Timer_Start_ForMission();
    void StopTimer();
    void HealthDamageFnc(float Damage, bool MissionCompleteStatus);  // Damage 0..1
    void ResetHealthBar(bool active);
    void SetAiCarSpeed(int speed);  // km/h
    void SetHeliSpeed();
    engine::Routine SetInstructionText(std::string message);

    // --- Garage and bike selection. ---
    void OnClickGarage();
    void OpenGarage(int No);
    void Next();
    void Previous();
    void SelectPlayer();
    void CreatePlayer();
    void CloseGarage();
    void WatchVideoAdForFreeCar();
    void RewardForCar();

    // --- Fuel, respawn, traffic and ad pacing. ---
    void StartTimer();  // fuel timer
    void Timer_Start();
    void LaterOff();
    void fillfuelComplete();
    void OnClickFuelFill();
    void WatchVideoAdForFreeFuel();
    void RewardedFuel();
    void DroppedIntoWater();
    engine::Routine RespawningStep();
    void ReSpawn();
    void RespawnTraffic();
    void DeSpawnAllTrafic();
    void LoadInterstitial();
    void show_admob();
    engine::Routine wait_advert();

  private:
    static ads::AdmobManager* adManager();  // the live ad manager, or nullptr
    // Adds `amount` to the stored count `key` (read as `fallback` when absent), held within the range
    // of int so an edited or long-played store cannot wrap round; returns the stored total.
    static int addToStored(const char* key, int fallback, int amount);
    kits::ChaseCamera* chaseCamera() const;  // the chase camera on MainCamera, or nullptr
    void playOneShot(const std::shared_ptr<engine::SoundClip>& clip, float volume);
    // Applies riderInControl() to the bike: off releases every held input. Run at once wherever the
    // controller changes a screen, so the physics steps that follow see it, and every frame for what
    // changes on its own (a full-screen ad closing, inputs pressed under a cover).
    void applyControlRule();
    // A full-screen ad stands the game still as a phone does: game speed 0 and no sound while it is
    // on screen, both back (unless pause or the quit dialog hold them) when it goes.
    void followFullScreenAd();
    // The medium rectangle the open screen asked for (mission offer, refill screen) is shown, or not;
    // a reload of the banner keeps it so.
    void askForBanner(bool shown);
    void setChaseCameraEnabled(bool enabled);
    void setMiniMapDrawing(bool on);
    void endMission(bool completed);                  // MissionComplete and MissionFail
    engine::Routine missionEndSteps(bool completed);  // Mc_Steps and MF_Steps
    // Gives the mission copy's target vehicles their speed, route and path, and sets their hooks.
    void wireMissionVehicles(engine::SceneObject& mission);
    // A running mission's references to the bike `old` move to the bike now in play.
    void followNewBike(const engine::Ref<engine::SceneObject>& old);
    // A mission's panel covers the HUD: an offer pending or open, or an ending and its panel.
    bool missionCoversHud() const;
    void startFuelTimer();
    void resetPromoBanners();
    void attachTrafficWatch();  // TransformForTraffic onto the bike's origin (nothing without a bike)
    void watchTrafficPoint();   // TransformForTraffic registered once with the traffic manager

    bool tankDry_ = false;       // from the dry tick until the refill button
    bool missionEnded_ = false;  // from a mission's end until Continue
    bool fullScreenAd_ = false;  // an interstitial or rewarded video is on screen
    bool bannerAsked_ = false;   // the open screen wants the medium rectangle shown
    bool tiltChosen_ = false;    // the player's steering choice
};

}  // namespace game
