// The reward of a rewarded video, paid through the real game controller in a small game scene.
#include <gtest/gtest.h>

#include "engine/mobile_ads/rewarded_video_ad.h"
#include "tests/game/game_world.h"

namespace ads {
namespace {

using engine::AdSimulation;
using engine::RewardedVideoAd;

// Checks what a rewarded video pays, from two stored flags through the ad manager and the
// simulated ad to the watched count, the garage lock and the extra tank. Each test builds the
// scene, lets a second pass for the ad requests, writes the flags, then shows a video and ends it
// with finishShowing or closeShowing. Results are read one frame later, because the payout waits
// for the start of the next frame. Tests that loop over rows empty the store after each row, so
// that counts and flags do not reach the next.
class RewardDispatch : public game::testing::GameWorld {
  protected:
    int watched() { return store().getInt("TotalWatchedVideos", 0); }
    bool garageOpen() { return shown(ch().VehicleSelectionPanel); }
    // The garage on show, refreshed by a bike reward: nine videos watched, ten unlock bike 1.
    bool bikeOneUnlockedOnShow() { return !shown(ch().LockObj); }
    // Both flags are written on every call, so a case never keeps one left by an earlier show.
    void setFlags(int car, int fuel) {
        store().setInt(AdmobManager::kAdForCarKey, car);
        store().setInt(AdmobManager::kAdForFuelKey, fuel);
    }
};

TEST_F(RewardDispatch, TheFlagsChooseTheRewardAndTheBikeRewardWinsWhenBothAreSet) {
    struct Row {
        const char* label;
        int car, fuel;
        bool paysBike, paysFuel;
    };
    const Row rows[] = {
        {"bike", 1, 0, true, false},
        {"fuel", 0, 1, false, true},
        {"both", 1, 1, true, false},
        {"neither", 0, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        store().setInt("TotalWatchedVideos", 9);
        build();
        seconds(1);  // the scene start's videos have loaded
        ASSERT_TRUE(RewardedVideoAd::instance().isLoaded());
        // Bike 1 is picked before the garage opens, so the lock read below is that bike's.
        ch().PlayerToSelect = 1;
        ch().OnClickGarage();
        ASSERT_FALSE(bikeOneUnlockedOnShow());
        ASSERT_FALSE(ch().ExtraFueling);
        const int before = watched();
        setFlags(row.car, row.fuel);
        adManager().ShowRewardBasedVideo();
        ASSERT_TRUE(RewardedVideoAd::instance().showing());
        ASSERT_TRUE(AdSimulation::get().finishShowing());
        EXPECT_EQ(watched(), before) << "the reward reaches the game at the start of the next frame";
        frames(1);
        // Nine becomes ten in the first three rows and stays nine in the last. With both flags set
        // the count still rises by one, not two.
        EXPECT_EQ(watched(), before + (row.paysBike || row.paysFuel ? 1 : 0));
        // The fuel row also brings the count to ten, yet the lock stays on show, since only the
        // bike reward refreshes the open garage.
        EXPECT_EQ(bikeOneUnlockedOnShow(), row.paysBike);
        EXPECT_EQ(ch().ExtraFueling, row.paysFuel);
        EXPECT_EQ(store().getInt(AdmobManager::kAdForCarKey, 0), row.car) << "the flags stay as they were";
        EXPECT_EQ(store().getInt(AdmobManager::kAdForFuelKey, 0), row.fuel);
        if (row.paysBike || row.paysFuel) {
            EXPECT_EQ(RewardedVideoAd::instance().state(), engine::AdLoadState::Loading)
                << "each reward asks for the next video of its kind";
            EXPECT_EQ(RewardedVideoAd::instance().adUnitId(),
                      row.paysBike ? game::testing::kVehicleVideoUnit : game::testing::kFuelVideoUnit);
        }
        store().deleteAll();
    }
}

TEST_F(RewardDispatch, AVideoThatWasNotLoadedOrWasClosedEarlyPaysNothing) {
    // Set before build(), so the requests made at the scene start already go unfilled.
    AdSimulation::get().settings().fill = engine::AdFill::Never;
    build();
    seconds(1);
    ASSERT_FALSE(RewardedVideoAd::instance().isLoaded());
    setFlags(1, 0);
    adManager().ShowRewardBasedVideo();
    EXPECT_FALSE(AdSimulation::get().showing());
    EXPECT_EQ(RewardedVideoAd::instance().state(), engine::AdLoadState::Loading) << "asks for new videos";
    EXPECT_EQ(adManager().rewardedAdUnitId(), game::testing::kFuelVideoUnit) << "the second of the two";
    seconds(10);
    EXPECT_EQ(watched(), 0);
    EXPECT_FALSE(garageOpen());

    AdSimulation::get().settings().fill = engine::AdFill::Normal;
    // Nothing is loaded yet, so this call only asks for videos. The same call a second later finds
    // one and shows it, still under the bike flag set above.
    adManager().ShowRewardBasedVideo();
    seconds(1);
    adManager().ShowRewardBasedVideo();
    ASSERT_TRUE(RewardedVideoAd::instance().showing());
    ASSERT_TRUE(AdSimulation::get().closeShowing());
    frames(1);
    EXPECT_EQ(watched(), 0) << "closed before the end: no reward";
    EXPECT_FALSE(garageOpen());
}

// A video closed before its end asks for the next one of the same purpose, as a payout does, so the
// next tap shows a video.
TEST_F(RewardDispatch, AVideoClosedEarlyAsksForTheNextOfItsPurpose) {
    struct Row {
        const char* label;
        int car, fuel;
        const char* nextUnit;
    };
    const Row rows[] = {
        {"bike", 1, 0, game::testing::kVehicleVideoUnit},
        {"fuel", 0, 1, game::testing::kFuelVideoUnit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        build();
        seconds(1);
        setFlags(row.car, row.fuel);
        adManager().ShowRewardBasedVideo();
        ASSERT_TRUE(RewardedVideoAd::instance().showing());
        ASSERT_TRUE(AdSimulation::get().closeShowing());
        frames(1);
        EXPECT_EQ(RewardedVideoAd::instance().state(), engine::AdLoadState::Loading);
        EXPECT_EQ(RewardedVideoAd::instance().adUnitId(), row.nextUnit);
        seconds(1);
        // The flags have not been touched since the first show, so this video serves the same
        // purpose.
        adManager().ShowRewardBasedVideo();
        EXPECT_TRUE(RewardedVideoAd::instance().showing()) << "the next tap shows a video";
        ASSERT_TRUE(AdSimulation::get().finishShowing());
        frames(1);
        // One, not two: the video closed early added nothing and the finished one added its single
        // count.
        EXPECT_EQ(watched(), 1);
        store().deleteAll();
    }
}

}  // namespace
}  // namespace ads
