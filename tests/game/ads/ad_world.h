#pragma once
// A scene holding only the ad manager (no game controller), the SDK reset before and after, the log
// quiet and a store of its own, for the ad manager's tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/rewarded_video_ad.h"
#include "engine/store/key_value_store.h"
#include "game/ads/admob_manager.h"
#include "tests/engine/files/temp_folder.h"

namespace ads::testing {

// The publisher's identifiers of these tests (never the published test ones).
inline constexpr const char* kOwnApp = "ca-app-pub-1000000000000001~1";
inline constexpr const char* kOwnBanner = "ca-app-pub-1000000000000001/2";
inline constexpr const char* kOwnInterstitial = "ca-app-pub-1000000000000001/3";
inline constexpr const char* kOwnFuel = "ca-app-pub-1000000000000001/4";
inline constexpr const char* kOwnVehicle = "ca-app-pub-1000000000000001/5";

class AdWorld : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kLoadFrames = 30;  // the simulated network's 0.5 s

    void SetUp() override {
        engine::Log::setEcho(false);
        engine::AdSimulation::get().reset();
        engine::RewardedVideoAd::instance().reset();
        engine::KeyValueStore::main().open(data / "prefs.sqlite");
        ASSERT_FALSE(AdmobManager::instance) << "a manager of an earlier test is still live";
    }
    void TearDown() override {
        scene.reset();
        engine::AdSimulation::get().reset();
        engine::RewardedVideoAd::instance().reset();
        engine::KeyValueStore::main().close();
        engine::Log::setEcho(true);
    }

    // A scene whose loader builds one manager with the publisher's identifiers, configured by `setup`;
    // it has run its first frame (creation and start-up).
    AdmobManager& build(std::function<void(AdmobManager&)> setup = {}) {
        scene = std::make_unique<engine::Scene>();
        scene->setLoader([setup](engine::Scene& s) {
            AdmobManager& m = s.createObject("AdmobManager").add<AdmobManager>();
            m.ANDROID_AppId = kOwnApp;
            m.ANDROID_BannerId = kOwnBanner;
            m.ANDROID_InterstitialId = kOwnInterstitial;
            m.ANDROID_RewardedId_Fuel = kOwnFuel;
            m.ANDROID_RewardedId_Vehicle = kOwnVehicle;
            if (setup) setup(m);
        });
        scene->load();
        frames(1);
        return *AdmobManager::instance;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene->runFrame(kFrame);
    }

    engine::testing::TempFolder data;
    std::unique_ptr<engine::Scene> scene;
};

}  // namespace ads::testing
