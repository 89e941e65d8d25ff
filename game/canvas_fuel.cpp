// The controller's running services of play: the fuel tank and its refill screen, the extra tank a
// rewarded video grants, the respawn after a fall into water, filling and clearing the traffic, and
// when interstitials and the banner are loaded and shown.
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_types.h"
#include "engine/physics/physics_body.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "game/ads/admob_manager.h"
#include "game/canvas_handler.h"
#include "game/null_safe_objects.h"
#include "kits/chase_camera.h"
#include "kits/motorbike_controller.h"
#include "traffic/traffic_lane_manager.h"

namespace game {

namespace {

engine::KeyValueStore& store() {
    return engine::KeyValueStore::main();
}

void setFill(const engine::Ref<engine::Image>& image, float level) {
    if (image) image->setFillLevel(level);
}

// Works from the level the image shows, not from CountForFuel, so whoever refills a tank must set
// the image and the count together, as StartTimer does.
void lowerFill(const engine::Ref<engine::Image>& image, float by) {
    if (image) image->setFillLevel(image->fillLevel() - by);
}

constexpr float kWaterDrag = 15;  // per second: the bike sinks slowly while the screen is black

}  // namespace

void canvas_handler::startFuelTimer() {
    cancelCalls("Timer_Start");  // one fuel timer, however often it is started
    callRepeating("Timer_Start", 1, 1, [this] { Timer_Start(); });
}

void canvas_handler::StartTimer() {
    setFill(fill_Image, 1);
    CountForFuel = kFuelTicksPerTank;
    startFuelTimer();
}

void canvas_handler::Timer_Start() {
    if (!shown(GamePlay) || MissionContinue) return;
    if (ExtraFueling) {
        if (CountForFuel >= 1) {
            CountForFuel -= 1;
            lowerFill(extraFuelFillImg, kFuelPerTick);
        } else {
            ExtraFueling = false;
            setFill(extraFuelFillImg, 0);
            show(VideoIconFor2xFuel, true);
            CountForFuel = kFuelTicksPerTank;
        }
        return;
    }
    if (CountForFuel >= 1) {
        CountForFuel -= 1;
        lowerFill(fill_Image, kFuelPerTick);
        return;
    }
    setChaseCameraEnabled(false);
    cancelCalls("Timer_Start");
    tankDry_ = true;
    applyControlRule();  // off, every held input released
    setFill(fill_Image, 0);
    setFill(fill_img_on_panel, 0);
    callLater("LaterOff", 1, [this] { LaterOff(); });
    hideMiniMap();
}

void canvas_handler::LaterOff() {
    show(GamePlay, false);
    applyControlRule();
    show(childOf(fuelEndPanel, 1), false);
    // Offered only while it can pay: a video watched on this screen fills the extra tank, and the
    // button would then offer what it no longer gives.
    show(fuelEndVideoOffer, !ExtraFueling);
    show(fuelEndPanel, true);
    Fill_fuel_start = true;
    hideMiniMap();
    askForBanner(true);
}

void canvas_handler::fillfuelComplete() {
    show(childOf(fuelEndPanel, 1), true);
    // onFrame calls this when the level reaches 1. The flag must fall here, or the level would
    // stay at 1 and the beep would repeat every frame.
    Fill_fuel_start = false;
    Beep_sound();
}

void canvas_handler::OnClickFuelFill() {
    playOneShot(btn_click, 1);
    setChaseCameraEnabled(true);
    show(GamePlay, true);
    show(fuelEndPanel, false);
    CountForFuel = kFuelTicksPerTank;
    startFuelTimer();
    ShowMiniMap();
    tankDry_ = false;
    resetPromoBanners();
    askForBanner(false);
    show_admob();
    applyControlRule();  // back unless the interstitial's cover now lies over the HUD
}

void canvas_handler::WatchVideoAdForFreeFuel() {
    playOneShot(btn_click, 1);
    if (ExtraFueling) return;
    store().setInt("AdForFuel", 1);
    store().setInt("AdForCar", 0);
    if (ads::AdmobManager* ads = adManager()) ads->ShowRewardBasedVideo();
    followFullScreenAd();
}

void canvas_handler::RewardedFuel() {
    setFill(extraFuelFillImg, 1);
    ExtraFueling = true;
    setFill(fill_Image, 1);
    CountForFuel = kFuelTicksPerTank;
    show(VideoIconFor2xFuel, false);
    show(fuelEndVideoOffer, false);
    addToStored("TotalWatchedVideos", 0, 1);
    if (ads::AdmobManager* ads = adManager()) ads->RequestRewardedVideo("Fuel");
}

void canvas_handler::DroppedIntoWater() {
    startRoutine(RespawningStep(), "RespawningStep");
}

engine::Routine canvas_handler::RespawningStep() {
    setChaseCameraEnabled(false);
    if (bikeControl && bikeControl->body()) bikeControl->body()->setDrag(kWaterDrag);
    show(blackScreen, true);
    applyControlRule();
    co_await engine::WaitSeconds{1};
    ReSpawn();
    co_await engine::WaitSeconds{1};
    show(blackScreen, false);
    applyControlRule();  // back with the picture, unless something else still covers the HUD
    if (MissionContinue) callLater("MissionFail", 1, [this] { MissionFail(); });
}

void canvas_handler::ReSpawn() {
    // The search area follows the points, however many the scene gives.
    if (Dist.size() < Respawn_Objects.size()) Dist.resize(Respawn_Objects.size());
    int nearest = -1;
    if (Player) {
        const engine::Vec3 bike = Player->transform().position();
        for (temp2 = 0; temp2 < static_cast<int>(Respawn_Objects.size()); ++temp2) {
            const auto& point = Respawn_Objects[temp2];
            if (!point) continue;
            Dist[temp2] = glm::distance(bike, point->transform().position());
            if (nearest < 0 || Dist[temp2] < Dist[nearest]) nearest = temp2;  // ties keep the earlier
        }
    }
    if (bikeControl && bikeControl->body()) bikeControl->body()->setDrag(0);
    if (nearest >= 0 && bikeControl) {
        // The bike faces the way the point faces: each point is set along a road.
        const engine::Transform& point = Respawn_Objects[nearest]->transform();
        bikeControl->teleport(point.position(), point.rotation());
    } else if (nearest < 0) {
        engine::Log::error(
            "canvas_handler: no respawn point to return the bike to; give Respawn_Objects one");
    }
    setChaseCameraEnabled(true);
    if (kits::ChaseCamera* camera = chaseCamera()) camera->snap();
}

void canvas_handler::RespawnTraffic() {
    attachTrafficWatch();
    auto* traffic = traffic::TrafficLaneManager::Instance.get();
    if (!traffic) {
        engine::Log::error("canvas_handler: no traffic manager in the scene; riding without traffic");
        return;
    }
    traffic->SetActiveMap(0);
    watchTrafficPoint();
    // A city without enough free lane starts would keep the loop going for ever: stop after a run of
    // attempts that add nothing and ride on with the traffic there is.
    int fruitless = 0;
    while (traffic->TotalAIVehicles < TrafficTarget) {
        const int before = traffic->TotalAIVehicles;
        traffic->SpawnRandomTrafficVehicle(-1, -1);
        if (traffic->TotalAIVehicles > before) {
            fruitless = 0;
        } else if (++fruitless >= kMaxFruitlessSpawns) {
            engine::Log::info("canvas_handler: traffic fill stopped at " +
                              std::to_string(traffic->TotalAIVehicles) + " of " +
                              std::to_string(TrafficTarget) + " vehicles; " +
                              std::to_string(kMaxFruitlessSpawns) + " spawn attempts in a row found no room");
            break;
        }
    }
    DestroyTraffic = true;
}

void canvas_handler::DeSpawnAllTrafic() {
    if (auto* traffic = traffic::TrafficLaneManager::Instance.get()) traffic->DespawnAllTraffic();
    if (TransformForTraffic) TransformForTraffic->transform().setParent(nullptr, true);
    DestroyTraffic = false;
}

void canvas_handler::LoadInterstitial() {
    ads::AdmobManager* ads = adManager();
    if (!ads) return;
    ads->RequestInterstitial(false);
    // Hidden unless the open screen asked for it: a reload must not take the banner off that screen.
    ads->RequestBanner(engine::AdSize::mediumRectangle(), engine::AdPosition::TopLeft, !bannerAsked_);
}

void canvas_handler::show_admob() {
    ads::AdmobManager* ads = adManager();
    if (ads && ads->IsInterstitialReady()) {
        startRoutine(wait_advert(), "wait_advert");
        applyControlRule();  // the advert cover lies over the HUD
    } else {
        LoadInterstitial();
    }
}

engine::Routine canvas_handler::wait_advert() {
    show(loading_advert_panel, true);
    co_await engine::WaitSeconds{2};
    if (ads::AdmobManager* ads = adManager()) ads->ShowInterstitial();
    followFullScreenAd();
    co_await engine::WaitSeconds{1};
    show(loading_advert_panel, false);
    applyControlRule();
    co_await engine::WaitSeconds{3};
    LoadInterstitial();
}

}  // namespace game
