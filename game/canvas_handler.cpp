// The controller's screens: creation, scene start, the frame step, the play start, pause, the quit
// dialog, the sound switch, cash and the touch controls forwarded to the bike.
#include "game/canvas_handler.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/store/key_value_store.h"
#include "engine/store/store_defaults.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/ads/admob_manager.h"
#include "game/null_safe_objects.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"
#include "promo/rpx_manager.h"
#include "world/unfreeze_manager.h"

namespace game {

engine::Ref<canvas_handler> canvas_handler::instance;

namespace {

engine::KeyValueStore& store() {
    return engine::KeyValueStore::main();
}

}  // namespace

int canvas_handler::addToStored(const char* key, int fallback, int amount) {
    // Summed in 64 bits before clamping: 2147483647 + 300 gives 2147483947, which is stored as
    // 2147483647. An amount of 0 still writes, so a key that was absent then holds its fallback.
    const std::int64_t sum = std::int64_t{store().getInt(key, fallback)} + amount;
    const int total = static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    store().setInt(key, total);
    return total;
}

ads::AdmobManager* canvas_handler::adManager() {
    return ads::AdmobManager::instance.get();
}

kits::ChaseCamera* canvas_handler::chaseCamera() const {
    return MainCamera ? MainCamera->get<kits::ChaseCamera>() : nullptr;
}

void canvas_handler::playOneShot(const std::shared_ptr<engine::SoundClip>& clip, float volume) {
    // Source stays empty until onSceneStart takes it from MainCamera; a sound asked for earlier is
    // dropped silently.
    if (Source && clip) Source->playOnce(clip, volume);
}

bool canvas_handler::riderInControl() const {
    if (!GamePlay || !GamePlay->activeInTree()) return false;
    for (const engine::Ref<engine::SceneObject>* cover :
         {&Pause_Panel, &Quit_Panel, &VehicleSelectionPanel, &fuelEndPanel, &loading_advert_panel,
          &LoadingPanel, &blackScreen, &MissionAssignPanel, &MC_Panel, &Mf_Panel}) {
        if (shown(*cover)) return false;
    }
    // These flags cover moments when no panel is up yet. tankDry_, for example, is set a second
    // before LaterOff opens fuelEndPanel, while the HUD is still showing.
    return !MAssignOnce && !missionEnded_ && !tankDry_ && !fullScreenAd_;
}

void canvas_handler::applyControlRule() {
    if (!bikeControl) return;
    const bool live = riderInControl();
    // Inputs set while covered (a button held through the dry second) are dropped too, so nothing held
    // under a cover rides the bike once it lifts.
    if (!live) reset_all_inputs();
    bikeControl->controlEnabled = live;
}

// Acts only when the ad state differs from fullScreenAd_, so the call in every frame does not
// overwrite the speed or volume that a pause has set. The methods that show an ad call it at once;
// onFrame notices the ad closing. A missing manager counts as no ad.
void canvas_handler::followFullScreenAd() {
    ads::AdmobManager* ads = adManager();
    const bool showing = ads && ads->FullScreenAdShowing();
    if (showing == fullScreenAd_) return;
    fullScreenAd_ = showing;
    if (showing) {
        scene().clock().setSpeed(0);
        engine::SoundMixer::setMasterVolume(0);
    } else {
        // The two conditions differ because pause stops both clock and sound, while the quit
        // dialog stops only the clock. An ad closing over the quit dialog therefore brings the
        // sound back but leaves the game still.
        if (!shown(Pause_Panel) && !shown(Quit_Panel)) scene().clock().setSpeed(1);
        if (!shown(Pause_Panel)) Sound();
    }
    applyControlRule();
}

void canvas_handler::askForBanner(bool shown) {
    // Recorded before the manager is looked up, because LoadInterstitial later reads it to decide
    // whether the requested banner starts hidden.
    bannerAsked_ = shown;
    ads::AdmobManager* ads = adManager();
    if (!ads) return;
    if (shown) {
        ads->ShowBannerAd();
    } else {
        ads->HideBannerAd();
    }
}

void canvas_handler::setChaseCameraEnabled(bool enabled) {
    if (kits::ChaseCamera* camera = chaseCamera()) camera->setEnabled(enabled);
}

void canvas_handler::resetPromoBanners() {
    if (promo::RPX_Manager::Instance) promo::RPX_Manager::Instance->ResetMainBanners();
}

void canvas_handler::onCreate() {
    instance = engine::Ref<canvas_handler>(this);
    scene().clock().setSpeed(1);
    engine::Application::setKeepAwake(true);
    // The stored keys' defaults, so every reader (and the console) agrees on a key never written.
    engine::StoreDefaults::registerDefault("Cash", 100);
    // These values repeat the fallbacks passed where the keys are read, such as 1 for AudioVolume
    // in Sound(); change both together.
    engine::StoreDefaults::registerDefault("AudioVolume", 1);
    engine::StoreDefaults::registerDefault("PlayerNo", 0);
    engine::StoreDefaults::registerDefault("TotalWatchedVideos", 0);
    engine::StoreDefaults::registerDefault("AdForCar", 0);
    engine::StoreDefaults::registerDefault("AdForFuel", 0);
}

void canvas_handler::onDestroyed() {
    // Cleared only while it still points here, so a controller created before this one is
    // destroyed keeps its own registration.
    if (instance.get() == this) instance.reset();
}

void canvas_handler::onSceneStart() {
    // Adds nothing; it puts the stored cash on the label, which is "100 $" for a fresh store.
    UpdateCash(0);
    Sound();
    hideMiniMap();
    show(MainMenuPanel, true);
    Source =
        MainCamera ? engine::Ref<engine::SoundEmitter>(MainCamera->get<engine::SoundEmitter>()) : nullptr;
    MusicPlay(GamePlayMusic, 0.3f);
    if (engine::SceneObject* text = childOf(Timer, 0)) TimerText = text->get<engine::TextLabel>();
    if (engine::SceneObject* fill = childOf(HealthBar, 0)) HealthFillImg = fill->get<engine::Image>();
    // Also requests the banner, which starts hidden here unless a screen has already asked for it.
    LoadInterstitial();
    if (ads::AdmobManager* ads = adManager()) {
        // RewardForCar and RewardedFuel request the same names again after a reward, so these
        // calls supply only the first video of each kind.
        ads->RequestRewardedVideo("Vehicle");
        ads->RequestRewardedVideo("Fuel");
    }
}

void canvas_handler::onFrame() {
    followFullScreenAd();
    applyControlRule();
    // Back undoes the topmost screen first: pause resumes, then the garage closes. Otherwise
    // Quit() toggles its dialog, so a second press closes it. The refill, advert and loading
    // screens swallow the press.
    if (engine::Input::backDown()) {
        if (shown(Pause_Panel)) {
            Pause_Resume();
        } else if (shown(VehicleSelectionPanel)) {
            CloseGarage();
        } else if (!shown(fuelEndPanel) && !shown(loading_advert_panel) && !shown(LoadingPanel)) {
            Quit();
        }
    }
    if (StartCalculatingDistance) DistanceCalculatorFromAiCar();
    if (Fill_fuel_start && fill_Image) {
        // Each frame adds its share of kRefillSeconds: a frame of 0.05 s adds 0.05 / 5 = 0.01 of
        // the gauge. The end test below compares with exactly 1, so it depends on the gauge
        // stopping there. fillfuelComplete clears Fill_fuel_start, which makes the beep sound
        // once.
        fill_Image->setFillLevel(fill_Image->fillLevel() + time().frameDelta() / kRefillSeconds);
        if (fill_img_on_panel) fill_img_on_panel->setFillLevel(fill_Image->fillLevel());
        if (fill_Image->fillLevel() == 1.0f) fillfuelComplete();
    }
    if (Player && bikeControl && NosFillimg) {
        NosFillimg->setFillLevel(bikeControl->boostReserve() / kits::MotorbikeController::kBoostMax);
    }
}

void canvas_handler::Play() {
    startRoutine(PlayStep(), "PlayStep");
}

engine::Routine canvas_handler::PlayStep() {
    playOneShot(btn_click, 1);
    show(MainMenuPanel, false);
    show(LoadingPanel, true);
    // Done under the loading panel and before RespawnTraffic, which hangs the traffic's watch
    // point on Player.
    CreatePlayer();
    // With an interstitial ready, this starts wait_advert, whose cover outlasts the loading panel.
    // The rule applied after the wait then keeps the controls off until that cover goes.
    show_admob();
    co_await engine::WaitSeconds{2};
    show(LoadingPanel, false);
    // The HUD has to be up before the fuel timer runs, because Timer_Start skips its tick while
    // GamePlay is hidden.
    show(GamePlay, true);
    applyControlRule();
    ShowMiniMap();
    StartTimer();
    RespawnTraffic();
    if (world::UnfreezeManager::Instance) world::UnfreezeManager::Instance->ShowAllPhysicalObjects();
}

void canvas_handler::Pause_Resume() {
    playOneShot(btn_click, 1);
    if (shown(Pause_Panel)) {
        scene().clock().setSpeed(1);
        show(Pause_Panel, false);
        // A mission's offer or ending keeps the HUD covered, even when it began under the pause.
        const bool hudUp = !missionCoversHud();
        show(GamePlay, hudUp);
        // Takes the volume from the stored setting rather than a fixed 1, so resuming does not
        // unmute a game whose sound was switched off.
        Sound();
        if (hudUp) ShowMiniMap();
        resetPromoBanners();
        reset_all_inputs();
    } else {
        hideMiniMap();
        scene().clock().setSpeed(0);
        show(Pause_Panel, true);
        show(GamePlay, false);
        engine::SoundMixer::setMasterVolume(0);
    }
    // Comes after both branches because the rule reads which panels are shown; called earlier it
    // would judge the old screen.
    applyControlRule();
}

void canvas_handler::Quit() {
    if (shown(Quit_Panel)) {
        show(Quit_Panel, false);
        scene().clock().setSpeed(1);
        // The dialog can also open over the main menu, where no HUD is up and the minimap has to
        // stay hidden.
        if (shown(GamePlay)) {
            ShowMiniMap();
            reset_all_inputs();
        }
    } else {
        show(Quit_Panel, true);
        scene().clock().setSpeed(0);
        hideMiniMap();
    }
    applyControlRule();
    playOneShot(btn_click, 1);
}

void canvas_handler::Quit_Yes() {
    playOneShot(btn_click, 1);
    engine::Application::quit();
}

void canvas_handler::Home() {
    // Pause and the quit dialog leave the clock at 0, so it is set running again before the load
    // is requested.
    scene().clock().setSpeed(1);
    show(LoadingPanel, true);
    scene().requestLoad();
}

void canvas_handler::RateUs() {
    playOneShot(btn_click, 1);
    engine::Application::openUrl(RateUsUrl);
}

void canvas_handler::MoreGames() {
    playOneShot(btn_click, 1);
    engine::Application::openUrl(MoreGamesUrl);
}

void canvas_handler::SetSound() {
    // Any stored value other than 0 counts as on, here and in Sound(): 0 becomes 1, and 1 or 5
    // becomes 0.
    store().setInt("AudioVolume", store().getInt("AudioVolume", 1) == 0 ? 1 : 0);
    Sound();
}

void canvas_handler::Sound() {
    const bool on = store().getInt("AudioVolume", 1) != 0;
    // Works on the master volume, so it also undoes the silence set by a pause or a full-screen
    // ad.
    engine::SoundMixer::setMasterVolume(on ? 1.0f : 0.0f);
    show(SoundOnPng, on);
}

void canvas_handler::MusicPlay(std::shared_ptr<engine::SoundClip> clip, float volume) {
    if (!MusicSource) return;
    // This is the music source's own level; the sound switch works on the mixer's master volume,
    // so neither setting overwrites the other.
    MusicSource->setVolume(volume);
    MusicSource->setClip(std::move(clip));
    MusicSource->play();
}

void canvas_handler::UpdateCash(int amount) {
    // The amount is a change, not a new balance: 300 on a stored 100 shows "400 $". The label gets
    // the clamped total that was actually stored.
    const int cash = addToStored("Cash", 100, amount);
    if (CashText) CashText->setText(std::to_string(cash) + " $");
}

void canvas_handler::ChangeCamera() {
    playOneShot(btn_click, 1);
    if (kits::ChaseCamera* camera = chaseCamera()) camera->nextView();
}

void canvas_handler::ControlType(bool Tilt) {
    playOneShot(btn_click, 1);
    // Kept even when there is no bike yet; CreatePlayer copies it to the bike it spawns.
    tiltChosen_ = Tilt;
    if (bikeControl) bikeControl->tiltSteering = Tilt;
    show(LRBtn, !Tilt);
}

void canvas_handler::ResetCar() {
    playOneShot(btn_click, 1);
    if (bikeControl) bikeControl->resetUpright();
}

void canvas_handler::Accelration(float amnt) {
    // Like the other touch inputs below, the value stays on the bike until it is set again or
    // reset_all_inputs clears it. While the HUD is covered, the next applyControlRule drops it.
    if (bikeControl) bikeControl->throttle = amnt;
}

void canvas_handler::Brake(float amnt) {
    if (bikeControl) bikeControl->brake = amnt;
}

void canvas_handler::Steering(float amnt) {
    if (bikeControl) bikeControl->steering = amnt;
}

void canvas_handler::HandBrake(bool Active) {
    if (bikeControl) bikeControl->handbrake = Active;
}

void canvas_handler::Nitro(bool nos) {
    if (bikeControl) bikeControl->boost = nos;
}

// Releases only what the rider holds; controlEnabled and the steering mode stay as they are, so it
// can also be called while the bike is live.
void canvas_handler::reset_all_inputs() {
    if (!bikeControl) return;
    bikeControl->throttle = 0;
    bikeControl->brake = 0;
    bikeControl->steering = 0;
    bikeControl->handbrake = false;
    bikeControl->boost = false;
}

void canvas_handler::Beep_sound() {
    playOneShot(beep, 1);
}

void canvas_handler::Black_screen_off() {
    // Does not apply the control rule itself; the controls come back with the next onFrame.
    show(blackScreen, false);
}

// The minimap's drawing canvas is child 1 of MiniMap; without a canvas there, the child itself.
void canvas_handler::setMiniMapDrawing(bool on) {
    // Only the drawing is switched. Child 0 with the minimap component is left alone, so
    // CreatePlayer can give it a new target while the map is hidden.
    engine::SceneObject* drawing = childOf(MiniMap, 1);
    if (!drawing) return;
    if (auto* canvas = drawing->get<engine::Canvas>()) {
        canvas->setEnabled(on);
    } else {
        drawing->setActive(on);
    }
}

void canvas_handler::ShowMiniMap() {
    setMiniMapDrawing(true);
}

void canvas_handler::hideMiniMap() {
    setMiniMapDrawing(false);
}

void canvas_handler::ShowMessage(std::string Message) {
    // The routine takes its text by value, so the message lives in the routine and outlasts this
    // call.
    startRoutine(SetInstructionText(std::move(Message)), "SetInstructionText");
}

}  // namespace game
