// The garage: figures, locks by cash and by videos, browsing round, choosing a bike mid-play and the
// rewarded video towards the unlocks.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/game/game_world.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

class Garage : public GameWorld {};

// One case: the bike and the saved counts go in, the lock and the texts are expected out. Rows for
// open bikes leave the video texts empty because the test does not read them.
struct LockRow {
    const char* name;
    int bike;
    int cash;
    int videos;
    bool locked;
    const char* message;
    const char* videosNeeded;  // PriceVideosText while locked
    const char* videosLine;    // TotalVodesWatched while locked
    float videosFill;
};

class GarageLocks : public GameWorld, public ::testing::WithParamInterface<LockRow> {};

TEST_P(GarageLocks, ShowTheFiguresAndTheLockOfTheBike) {
    const LockRow& row = GetParam();
    // Saved before build(), so the controller finds the counts from its first frame on.
    store().setInt("Cash", row.cash);
    store().setInt("TotalWatchedVideos", row.videos);
    build();
    // Set directly instead of pressing Next, so the garage opens on the bike of the row.
    ch().PlayerToSelect = row.bike;
    ch().OnClickGarage();
    EXPECT_TRUE(shown(ch().VehicleSelectionPanel));
    EXPECT_TRUE(shown(ch().GarageObj));
    EXPECT_TRUE(shown(ch().DummyCars[row.bike]));
    EXPECT_EQ(ch().MusicSource->clip()->name(), "GarageMusic");
    EXPECT_FLOAT_EQ(ch().MusicSource->volume(), 0.8f);
    EXPECT_EQ(text(ch().CarNoText), std::to_string(row.bike + 1));
    // The figures rise evenly with the index. Bike 3 shows 60 + 45 = 105 for speed, and its bar
    // below is filled to 105 / 280 = 0.375.
    EXPECT_EQ(text(ch().SpeedStat), std::to_string(60 + 15 * row.bike));
    EXPECT_EQ(text(ch().EngineStat), std::to_string(35 + 7 * row.bike));
    EXPECT_EQ(text(ch().SteerStat), std::to_string(10 + 6 * row.bike));
    EXPECT_FLOAT_EQ(fill(ch().SpeedStatImg), (60 + 15 * row.bike) / 280.0f);
    EXPECT_FLOAT_EQ(fill(ch().EngineStatImg), (35 + 7 * row.bike) / 135.0f);
    EXPECT_FLOAT_EQ(fill(ch().SteerStatImg), (10 + 6 * row.bike) / 97.0f);
    EXPECT_EQ(shown(ch().LockObj), row.locked);
    EXPECT_EQ(shown(ch().LockImg), row.locked);
    // The select button is the opposite of the lock, so a locked bike cannot be chosen from the
    // panel.
    EXPECT_EQ(shown(ch().SelectPlayerBtn), !row.locked);
    EXPECT_EQ(ch().PriceTxt->text(), row.message);
    EXPECT_TRUE(ch().PriceTxt->playing());
    if (row.locked) {
        EXPECT_EQ(text(ch().PriceVideosText), row.videosNeeded);
        EXPECT_EQ(text(ch().TotalVodesWatched), row.videosLine);
        EXPECT_NEAR(fill(ch().VideosFillImg), row.videosFill, 1e-5);
    }
}

// Bike n opens at n × 1000 $ or at n × 10 videos, and either is enough. Bike 3 stays locked at
// 2999 $ with 29 videos, one short of both, and opens at 3000 $ with none or at 30 videos with 100
// $. Bike 0 stays open even with negative counts. The row names become test names, so they must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Garage, GarageLocks,
    ::testing::Values(
        LockRow{"BikeZeroIsAlwaysOpen", 0, 0, 0, false, "hit select button", "", "", 0},
        LockRow{"BikeZeroOpenWithNegativeStoredCounts", 0, -5, -1, false, "hit select button", "", "", 0},
        LockRow{"BikeThreeShortOfBoth", 3, 2999, 29, true, "Collect 3000 $ to unlock or buy", "30", "29/30",
                29.0f / 30},
        LockRow{"BikeThreeByCash", 3, 3000, 0, false, "hit select button", "", "", 0},
        LockRow{"BikeThreeByVideos", 3, 100, 30, false, "hit select button", "", "", 0},
        LockRow{"BikeOneWithNoVideos", 1, 100, 0, true, "Collect 1000 $ to unlock or buy", "10", "0/10", 0},
        LockRow{"BikeTwoWithSevenVideos", 2, 1999, 7, true, "Collect 2000 $ to unlock or buy", "20", "7/20",
                0.35f}),
    [](const ::testing::TestParamInfo<LockRow>& info) { return std::string(info.param.name); });

TEST_F(Garage, NextAndPreviousGoRoundAndShowOneModelAtATime) {
    build();
    ch().OnClickGarage();
    // Drops the sounds of opening the garage, so that the three clicks checked below belong to
    // Previous, Next and Next.
    played();
    ch().Previous();
    // Going back from bike 0 wraps round to the last one, 3.
    EXPECT_EQ(ch().PlayerToSelect, kBikes - 1);
    EXPECT_FALSE(shown(ch().DummyCars[0]));
    EXPECT_TRUE(shown(ch().DummyCars[kBikes - 1]));
    EXPECT_EQ(text(ch().CarNoText), std::to_string(kBikes));
    ch().Next();
    EXPECT_EQ(ch().PlayerToSelect, 0);
    EXPECT_FALSE(shown(ch().DummyCars[kBikes - 1]));
    EXPECT_TRUE(shown(ch().DummyCars[0]));
    ch().Next();
    EXPECT_EQ(ch().PlayerToSelect, 1);
    EXPECT_THAT(played(), ElementsAre("btn_click:1", "btn_click:1", "btn_click:1"));
    ch().CloseGarage();
    EXPECT_FALSE(shown(ch().VehicleSelectionPanel));
    EXPECT_FALSE(shown(ch().GarageObj));
    EXPECT_EQ(ch().MusicSource->clip()->name(), "GamePlayMusic");
    EXPECT_FLOAT_EQ(ch().MusicSource->volume(), 0.3f);
    ch().OnClickGarage();
    EXPECT_EQ(text(ch().CarNoText), "2") << "the garage opens on the bike last shown";
}

TEST_F(Garage, SelectingMidPlayReplacesTheBikeOneMetreHigherAndRewiresEverything) {
    // Enough for bike 2, which needs 2000 $. The same amount is checked later to show that
    // choosing a bike costs nothing.
    store().setInt("Cash", 5000);
    store().setInt("AudioVolume", 0);
    build();
    startPlay();
    // A place away from the spawn point and a heading other than zero, so the test can tell that
    // the position is carried over and the heading is not.
    ch().Player->transform().setPosition({12, 0.2f, -7});
    ch().Player->transform().setEulerDegrees({0, 70, 0});
    const Vec3 oldAt = ch().Player->transform().position();
    // A reference that does not keep the bike alive; it turns empty once the object is destroyed,
    // which is checked after the next frame.
    const Ref<SceneObject> oldBike = ch().Player;
    ch().OnClickGarage();
    ch().Next();
    ch().Next();
    played();
    ch().SelectPlayer();
    // The click is reported with its own volume, 0.7, even though the master volume is 0.
    EXPECT_THAT(played(), ElementsAre("btn_click:0.7"));
    EXPECT_EQ(store().getInt("PlayerNo", 0), 2);
    EXPECT_EQ(ch().PlayerNo, 2);
    EXPECT_EQ(ch().Player->name(), "Bike_2");
    EXPECT_LT(glm::distance(ch().Player->transform().position(), oldAt + Vec3(0, 1, 0)), 1e-3f);
    EXPECT_GT(glm::dot(ch().Player->transform().forward(), Vec3(0, 0, 1)), 0.999f) << "default orientation";
    EXPECT_EQ(camera().target(), ch().Player);
    EXPECT_EQ(child(ch().MiniMap, 0)->get<kits::Minimap>()->target(), ch().Player);
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform());
    EXPECT_EQ(ch().bikeControl.get(), ch().Player->get<kits::MotorbikeController>());
    EXPECT_EQ(ch().PriceTxt->text(), "Player selected.Hit play button");
    EXPECT_EQ(store().getInt("Cash", 0), 5000) << "nothing is spent";
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 0) << "the sound stays switched off";
    EXPECT_FALSE(shown(ch().SoundOnPng)) << "the icon keeps the stored setting";
    frames(1);
    EXPECT_FALSE(oldBike) << "the old bike is gone";
    // The first call pauses and the second resumes, which must not bring the sound back.
    ch().Pause_Resume();
    ch().Pause_Resume();
    EXPECT_EQ(engine::SoundMixer::masterVolume(), 0) << "resume applies the stored setting again";
}

TEST_F(Garage, SelectingFromTheMenuSpawnsAtOnceAndPlayReplacesItWithAFreshCopy) {
    build();
    ch().OnClickGarage();
    ch().SelectPlayer();
    ASSERT_TRUE(ch().Player);
    const Ref<SceneObject> first = ch().Player;
    // Copied now, because the bike is gone by the time the value is needed. No frame runs between
    // here and Play(), so the bike has not moved.
    const Vec3 firstAt = first->transform().position();
    ch().CloseGarage();
    startPlay();
    EXPECT_NE(ch().Player, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(ch().Player->name(), "Bike_0");
    // The spawn point itself has been moved to one metre above the replaced bike.
    EXPECT_NEAR(ch().position_to_creat->position().y, firstAt.y + 1, 1e-3);
}

TEST_F(Garage, TheGarageLeavesTheGameRunning) {
    build();
    startPlay();
    // Gives the bike throttle first, so that the zero below shows the garage let go of it.
    ch().Accelration(1);
    ch().OnClickGarage();
    EXPECT_EQ(bike().throttle, 0);
    EXPECT_FALSE(minimapShown());
    EXPECT_TRUE(shown(ch().GamePlay));
    const int ticks = ch().CountForFuel;
    seconds(2);
    // The counter loses one for each second of play, so 120 frames take off two.
    EXPECT_EQ(ch().CountForFuel, ticks - 2) << "fuel burns on under the garage";
    ch().CloseGarage();
    EXPECT_TRUE(minimapShown());
}

TEST_F(Garage, AVideoForABikeCountsAndRefreshesTheGarageOnTheSameBike) {
    // One short of the ten that bike 1 needs, so a single video tips the lock.
    store().setInt("TotalWatchedVideos", 9);
    build();
    seconds(1);  // the rewarded videos have loaded
    ch().PlayerToSelect = 1;
    ch().OnClickGarage();
    EXPECT_TRUE(shown(ch().LockObj));
    played();
    ch().WatchVideoAdForFreeCar();
    EXPECT_THAT(played(), ElementsAre("btn_click:1"));
    // Both reads use a default that differs from the expected value, so a key that was never
    // written fails the check.
    EXPECT_EQ(store().getInt("AdForCar", 0), 1);
    EXPECT_EQ(store().getInt("AdForFuel", 1), 0);
    // Stops the test here if no video was showing to finish.
    ASSERT_TRUE(engine::AdSimulation::get().finishShowing());
    // The reward is looked for one frame after the video ends.
    frames(1);
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), 10);
    EXPECT_EQ(ch().PlayerToSelect, 1);
    EXPECT_FALSE(shown(ch().LockObj)) << "ten videos unlock bike 1";
    EXPECT_TRUE(shown(ch().SelectPlayerBtn));
    EXPECT_EQ(adManager().rewardedAdUnitId(), kVehicleVideoUnit) << "the next video is a bike's";
}

// The steering the player chose carries to every bike chosen after it, and the steering buttons show
// exactly in button mode.
TEST_F(Garage, TheChosenSteeringCarriesToANewBikeAndTheButtonsMatchIt) {
    build();
    startPlay();
    // The third pass returns to tilt, so a change is tried in both directions. The same bike is
    // chosen each time, and choosing it still spawns a new copy.
    for (const bool tilt : {true, false, true}) {
        SCOPED_TRACE(tilt ? "tilt" : "buttons");
        ch().ControlType(tilt);
        EXPECT_EQ(bike().tiltSteering, tilt);
        EXPECT_EQ(shown(ch().LRBtn), !tilt);
        ch().OnClickGarage();
        ch().SelectPlayer();
        ch().CloseGarage();
        EXPECT_EQ(bike().tiltSteering, tilt) << "the new bike steers as chosen";
        EXPECT_EQ(shown(ch().LRBtn), !tilt);
    }
}

TEST_F(Garage, AVideoCountAtTheTopOfTheRangeStaysThere) {
    store().setInt("TotalWatchedVideos", std::numeric_limits<int>::max());
    build();
    // Called directly, without an ad. One more would overflow the int, so the count has to hold at
    // its top value, and the fuel reward below must leave it there too.
    ch().RewardForCar();
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), std::numeric_limits<int>::max());
    ch().RewardedFuel();
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), std::numeric_limits<int>::max());
}

TEST_F(Garage, AVideoThatWasNotLoadedShowsNothingAndPaysNothing) {
    // Set before build(), so the ad requests of the new scene already meet a network that delivers
    // nothing.
    engine::AdSimulation::get().settings().fill = engine::AdFill::Never;
    build();
    seconds(1);
    ch().OnClickGarage();
    ch().WatchVideoAdForFreeCar();
    EXPECT_FALSE(engine::AdSimulation::get().showing());
    // Gives a late reward time to arrive before the count is checked.
    seconds(1);
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), 0);
}

}  // namespace
}  // namespace game::testing
