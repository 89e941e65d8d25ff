// The controller's garage: browsing the bikes with their figures and locks, choosing one, spawning
// the chosen bike and the rewarded video towards the unlocks.
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/ads/admob_manager.h"
#include "game/canvas_handler.h"
#include "game/null_safe_objects.h"
#include "kits/animated_text.h"
#include "kits/chase_camera.h"
#include "kits/minimap.h"
#include "kits/motorbike_controller.h"
#include "traffic/traffic_lane_manager.h"

namespace game {

namespace {

engine::KeyValueStore& store() {
    return engine::KeyValueStore::main();
}

void setText(const engine::Ref<engine::TextLabel>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

void setFill(const engine::Ref<engine::Image>& image, float level) {
    if (image) image->setFillLevel(level);
}

// Bike `No` stays locked until the stored cash reaches No x 1000 or the watched videos No x 10. Bike 0
// is always open, even when an edited store holds negative counts.
bool isLocked(int No) {
    return No > 0 && store().getInt("Cash", 100) < No * 1000 &&
           store().getInt("TotalWatchedVideos", 0) < No * 10;
}

}  // namespace

void canvas_handler::OnClickGarage() {
    playOneShot(btn_click, 1);
    OpenGarage(PlayerToSelect);
    MusicPlay(GarageMusic, 0.8f);
    hideMiniMap();
    applyControlRule();  // the garage covers the HUD: off, every held input released
}

// No selects the figures and the lock, while the model shown is that of PlayerToSelect. The two
// agree because the callers pass PlayerToSelect; another value would show one bike with the
// figures of another.
void canvas_handler::OpenGarage(int No) {
    if (PlayerToSelect >= 0 && PlayerToSelect < static_cast<int>(DummyCars.size())) {
        show(DummyCars[PlayerToSelect], true);
    }
    show(LockImg, false);

    // Bike 2 gets speed 90, engine 49 and steering 22, and is labelled 3 because the labels count
    // from 1. Its bars fill to about 0.32, 0.36 and 0.23.
    const int speed = 60 + 15 * No;
    const int engineFigure = 35 + 7 * No;
    const int steer = 10 + 6 * No;
    setText(CarNoText, std::to_string(No + 1));
    setText(SpeedStat, std::to_string(speed));
    setText(EngineStat, std::to_string(engineFigure));
    setText(SteerStat, std::to_string(steer));
    setFill(SpeedStatImg, speed / 280.0f);
    setFill(EngineStatImg, engineFigure / 135.0f);
    setFill(SteerStatImg, steer / 97.0f);

    const bool locked = isLocked(No);
    show(LockObj, locked);
    show(GarageObj, true);
    show(VehicleSelectionPanel, true);
    if (!locked) {
        show(SelectPlayerBtn, true);
        if (PriceTxt) {
            PriceTxt->setText("hit select button");
            PriceTxt->play();
        }
        return;
    }
    show(LockImg, true);
    if (PriceTxt) {
        PriceTxt->setText("Collect " + std::to_string(No * 1000) + " $ to unlock or buy");
        PriceTxt->play();
    }
    show(SelectPlayerBtn, false);
    const int videos = store().getInt("TotalWatchedVideos", 0);
    // The added "0" multiplies by ten in text: bike 2 asks for "20" videos, the same mark isLocked
    // uses.
    setText(PriceVideosText, std::to_string(No) + "0");
    setText(TotalVodesWatched, std::to_string(videos) + "/" + std::to_string(No) + "0");
    // No is at least 1 here, since bike 0 is never locked and has returned above; otherwise this
    // would divide by zero. For bike 2 with 7 videos the factor is 0.5 and the bar 0.5 x 7 x 0.1 =
    // 0.35, which is 7 of 20.
    ValueForVideoFillBar = 1.0f / static_cast<float>(No);
    setFill(VideosFillImg, ValueForVideoFillBar * static_cast<float>(videos) * 0.1f);
}

void canvas_handler::Next() {
    playOneShot(btn_click, 1);
    const int bikes = static_cast<int>(DummyCars.size());
    if (bikes == 0) return;
    // The old model is hidden before the index moves, because OpenGarage only shows the new one
    // and hides none.
    if (PlayerToSelect >= 0 && PlayerToSelect < bikes) show(DummyCars[PlayerToSelect], false);
    PlayerToSelect = PlayerToSelect + 1 >= bikes ? 0 : PlayerToSelect + 1;
    OpenGarage(PlayerToSelect);
}

void canvas_handler::Previous() {
    playOneShot(btn_click, 1);
    const int bikes = static_cast<int>(DummyCars.size());
    if (bikes == 0) return;
    if (PlayerToSelect >= 0 && PlayerToSelect < bikes) show(DummyCars[PlayerToSelect], false);
    // With three bikes, 0 wraps to 2, and an index beyond the list such as 7 also falls back to 2.
    PlayerToSelect = PlayerToSelect <= 0 || PlayerToSelect > bikes ? bikes - 1 : PlayerToSelect - 1;
    OpenGarage(PlayerToSelect);
}

void canvas_handler::SelectPlayer() {
    playOneShot(btn_click, 0.7f);
    store().setInt("PlayerNo", PlayerToSelect);
    CreatePlayer();
    scene().clock().setSpeed(1);
    Sound();  // the stored sound setting, not full volume over a switched-off sound
    if (PriceTxt) PriceTxt->setText("Player selected.Hit play button");
}

void canvas_handler::CreatePlayer() {
    const engine::Ref<engine::SceneObject> old = Player;
    if (Player) {
        if (TransformForTraffic) TransformForTraffic->transform().setParent(nullptr, true);
        if (position_to_creat) position_to_creat->setPosition(Player->transform().position() + engine::kUp);
        scene().destroy(*Player);
    }
    const int stored = store().getInt("PlayerNo", 0);
    PlayerNo = stored;
    if (stored < 0 || stored >= static_cast<int>(Player_to_creat.size())) {
        // A choice from a build with more bikes: ride bike 0 and keep the stored choice as it is.
        engine::Log::info("canvas_handler: stored PlayerNo " + std::to_string(stored) +
                          " is not one of the " + std::to_string(Player_to_creat.size()) +
                          " bikes; spawning bike 0");
        PlayerNo = 0;
    }
    if (Player_to_creat.empty()) {
        engine::Log::error("canvas_handler: no bike templates in Player_to_creat; nothing to ride");
        Player.reset();
        bikeControl.reset();
        return;
    }
    const engine::Vec3 at = position_to_creat ? position_to_creat->position() : engine::Vec3(0);
    Player = scene().copy(Player_to_creat[PlayerNo], at, engine::identityRotation());
    bikeControl = Player ? Player->getInSubtree<kits::MotorbikeController>(true) : nullptr;
    // The new bike steers as the player chose, and the steering buttons match it.
    if (bikeControl) bikeControl->tiltSteering = tiltChosen_;
    show(LRBtn, !tiltChosen_);
    applyControlRule();
    if (bikeControl) {
        const engine::Ref<canvas_handler> self(this);
        bikeControl->onVolumeEntered = [self](engine::SceneObject& volume) {
            if (self && volume.hasTag("Respawn")) self->DroppedIntoWater();
        };
    }
    if (kits::ChaseCamera* camera = chaseCamera()) camera->follow(Player);
    attachTrafficWatch();
    watchTrafficPoint();
    if (engine::SceneObject* holder = childOf(MiniMap, 0)) {
        if (auto* minimap = holder->get<kits::Minimap>()) minimap->setTarget(Player);
    }
    if (old) followNewBike(old);
}

// Puts the watched point at the bike's own origin with no turn of its own, so it travels with the
// bike. Does nothing until a bike exists.
void canvas_handler::attachTrafficWatch() {
    if (!TransformForTraffic || !Player) return;
    engine::Transform& watch = TransformForTraffic->transform();
    watch.setParent(&Player->transform(), false);
    watch.setLocalPosition(engine::Vec3(0));
    watch.setLocalRotation(engine::identityRotation());
}

void canvas_handler::watchTrafficPoint() {
    if (!TransformForTraffic) return;
    if (auto* traffic = traffic::TrafficLaneManager::Instance.get()) {
        // Registered once: every spawn and refill registers it again, and a doubled entry would only
        // make the traffic check the same point twice.
        const engine::Ref<engine::Transform> watch(TransformForTraffic->transform());
        traffic->RemoveMonitoredTransform(watch);
        traffic->AddMonitoredTransform(watch);
    }
}

void canvas_handler::CloseGarage() {
    show(VehicleSelectionPanel, false);
    show(GarageObj, false);
    MusicPlay(GamePlayMusic, 0.3f);
    ShowMiniMap();
    applyControlRule();
}

void canvas_handler::WatchVideoAdForFreeCar() {
    playOneShot(btn_click, 1);
    store().setInt("AdForCar", 1);
    store().setInt("AdForFuel", 0);
    if (ads::AdmobManager* ads = adManager()) ads->ShowRewardBasedVideo();
    followFullScreenAd();
}

void canvas_handler::RewardForCar() {
    addToStored("TotalWatchedVideos", 0, 1);
    // Refreshes a garage still open; one closed while the video played stays closed.
    if (shown(VehicleSelectionPanel)) OpenGarage(PlayerToSelect);
    if (ads::AdmobManager* ads = adManager()) ads->RequestRewardedVideo("Vehicle");
}

}  // namespace game
