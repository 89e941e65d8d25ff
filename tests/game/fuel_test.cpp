// Fuel, the extra tank, the respawn after a fall into water, filling and clearing the traffic, and the
// pacing of interstitials and the banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "city/city_builder.h"
#include "tests/game/game_world.h"
#include "traffic/traffic_lane_manager.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Steps the built game scene through simulated time and checks panels, gauges, counters, log lines
// and ads just before and just after each timed event. Fixtures differ in how far they take the
// scene: some build it or start play in SetUp, while others leave build() to the test because
// respawn points or a city must be set first. Tests then act through the controller's own calls,
// marker entries and falls into water. Many waits are sums of delays in the game, so changing one
// delay or the tick length shifts several of them.
class Fuel : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        build();
        startPlay();  // the fuel timer started at 2.0 s; the first tick comes at 3.0 s
    }
};

TEST_F(Fuel, AFullTankRunsDryAtTheHundredAndTwentyFirstTickAndRefillsWithABeep) {
    // One tick a second takes the count from 120 to 0, and the extra 0.4 s stays clear of the next
    // tick. An empty count alone does not stop the bike; only the tick that finds it empty does.
    seconds(120.4);  // 120 ticks
    EXPECT_EQ(ch().CountForFuel, 0);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 0);
    EXPECT_TRUE(bike().controlEnabled);
    EXPECT_TRUE(camera().enabled());
    seconds(1);  // the 121st finds the tank dry
    EXPECT_FALSE(bike().controlEnabled);
    EXPECT_FALSE(camera().enabled());
    EXPECT_FALSE(minimapShown());
    EXPECT_FALSE(ch().hasPendingCall("Timer_Start"));
    EXPECT_FALSE(shown(ch().fuelEndPanel));
    EXPECT_TRUE(shown(ch().GamePlay));
    seconds(1);  // the refill screen a second later
    EXPECT_FALSE(shown(ch().GamePlay));
    EXPECT_TRUE(shown(ch().fuelEndPanel));
    EXPECT_FALSE(shown(child(ch().fuelEndPanel, 1)));
    EXPECT_TRUE(ch().Fill_fuel_start);
    EXPECT_TRUE(bannerVisible());
    // Drops the sounds heard so far, so the check after the refill sees only the beep.
    played();
    seconds(4.4);
    // A gauge at 0.98 is 4.9 s into the five-second refill, so the button is still hidden here and
    // the next 0.2 s passes the end.
    EXPECT_NEAR(fill(ch().fill_Image), 0.98f, 0.01f);
    EXPECT_FLOAT_EQ(fill(ch().fill_img_on_panel), fill(ch().fill_Image));
    EXPECT_FALSE(shown(child(ch().fuelEndPanel, 1)));
    seconds(0.2);  // five seconds of refill
    EXPECT_TRUE(shown(child(ch().fuelEndPanel, 1)));
    EXPECT_FALSE(ch().Fill_fuel_start);
    EXPECT_FLOAT_EQ(fill(ch().fill_img_on_panel), 1);
    EXPECT_THAT(played(), ElementsAre("beep:1"));

    ch().OnClickFuelFill();
    EXPECT_THAT(played(), ElementsAre("btn_click:1"));
    EXPECT_TRUE(camera().enabled());
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_FALSE(shown(ch().fuelEndPanel));
    EXPECT_EQ(ch().CountForFuel, 120);
    EXPECT_TRUE(minimapShown());
    EXPECT_FALSE(bannerVisible());
    EXPECT_TRUE(shown(ch().loading_advert_panel)) << "a ready interstitial follows the refill";
    EXPECT_FALSE(bike().controlEnabled) << "under the advert cover";
    // Fuel goes on burning under the advert cover, which unlike the ad itself does not stop the
    // game clock.
    seconds(1);
    EXPECT_EQ(ch().CountForFuel, 119);
    waitOutAds();
    EXPECT_TRUE(bike().controlEnabled) << "back once the cover and the ad are gone";
}

TEST_F(Fuel, TheGaugeHoldsDuringAMissionAndGoesOnAfterContinue) {
    seconds(10);
    const int before = ch().CountForFuel;
    const float gauge = fill(ch().fill_Image);
    // Ten ticks from a full tank: 120 - 10 = 110.
    EXPECT_EQ(before, 110);
    startMission(0);
    seconds(20);
    EXPECT_EQ(ch().CountForFuel, before);
    enter(*missionPart("EndPoint"));
    seconds(3);
    ch().Continue();
    EXPECT_EQ(ch().CountForFuel, before);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), gauge);
    // Longer than one tick, so at least one must have come since Continue.
    seconds(1.5);
    EXPECT_LT(ch().CountForFuel, before);
}

TEST_F(Fuel, TheExtraTankDrainsFirstThenTheMainOne) {
    // Burns some of the main tank first, so the full gauge below shows that the reward refills it
    // as well.
    seconds(10);
    ch().RewardedFuel();
    EXPECT_TRUE(ch().ExtraFueling);
    EXPECT_FLOAT_EQ(fill(ch().extraFuelFillImg), 1);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 1);
    EXPECT_FALSE(shown(ch().VideoIconFor2xFuel));
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), 1);
    // Each tick takes 0.0084 off a gauge, and 120 of them come to 1.008, so the gauge is at 0 by
    // the last one and does not go below. As with the main tank, it takes one more tick to find
    // the extra tank empty and end it.
    seconds(120);
    EXPECT_FLOAT_EQ(fill(ch().extraFuelFillImg), 0);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 1);
    EXPECT_TRUE(ch().ExtraFueling);
    seconds(1);
    EXPECT_FALSE(ch().ExtraFueling);
    EXPECT_TRUE(shown(ch().VideoIconFor2xFuel));
    EXPECT_EQ(ch().CountForFuel, 120);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 1);
    seconds(1);
    EXPECT_FLOAT_EQ(fill(ch().fill_Image), 1 - 0.0084f);
}

TEST_F(Fuel, AWatchedVideoPaysTheExtraTankOnceAndAskForAnother) {
    played();
    ch().WatchVideoAdForFreeFuel();
    EXPECT_THAT(played(), ElementsAre("btn_click:1"));
    EXPECT_EQ(store().getInt("AdForFuel", 0), 1);
    // The fallback is the opposite of the expected value, so the check passes only if the key was
    // really written.
    EXPECT_EQ(store().getInt("AdForCar", 1), 0);
    ASSERT_TRUE(engine::AdSimulation::get().showing());
    ASSERT_TRUE(engine::AdSimulation::get().finishShowing());
    frames(1);
    EXPECT_TRUE(ch().ExtraFueling);
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), 1);
    // Time for the next video to load, so that no video showing below means the button refused,
    // not that none was ready.
    seconds(1);
    // While the extra tank runs the button does nothing: no flags change, no video shows.
    store().setInt("AdForFuel", 0);
    // These values are the reverse of what the button writes, so any write by it would show.
    store().setInt("AdForCar", 1);
    ch().WatchVideoAdForFreeFuel();
    EXPECT_EQ(store().getInt("AdForFuel", 1), 0);
    EXPECT_EQ(store().getInt("AdForCar", 0), 1);
    EXPECT_FALSE(engine::AdSimulation::get().showing());
}

// The refill screen offers the extra tank only while a video can pay it: watched there, the offer goes
// with the payout and comes back on the next refill screen, once both tanks have run dry.
TEST_F(Fuel, TheRefillScreensVideoOfferGoesOnceItHasPaid) {
    seconds(122.4);  // dry, and the refill screen a second later
    ASSERT_TRUE(shown(ch().fuelEndPanel));
    EXPECT_TRUE(shown(ch().fuelEndVideoOffer));
    ch().WatchVideoAdForFreeFuel();
    ASSERT_TRUE(engine::AdSimulation::get().finishShowing());
    frames(1);
    ASSERT_TRUE(ch().ExtraFueling);
    EXPECT_TRUE(shown(ch().fuelEndPanel));
    EXPECT_FALSE(shown(ch().fuelEndVideoOffer)) << "offers a tank it no longer gives";
    frames(2);
    ch().OnClickFuelFill();
    waitOutAds();
    // The extra tank takes 121 ticks to end, the main one 121 more to be found dry, and the refill
    // screen follows a second later: 121 + 121 + 1 = 243.
    seconds(243);  // the extra tank, then the main one, run dry
    ASSERT_TRUE(shown(ch().fuelEndPanel));
    EXPECT_FALSE(ch().ExtraFueling);
    EXPECT_TRUE(shown(ch().fuelEndVideoOffer));
}

// One set of respawn points and the one that must win. The expected index counts in the order of
// the points, which is also the order of Respawn_Objects.
struct RespawnRow {
    const char* name;
    std::vector<RespawnPoint> points;
    int expected;  // index of the point the bike goes to
};

class WaterRespawn : public GameWorld, public ::testing::WithParamInterface<RespawnRow> {};

TEST_P(WaterRespawn, TheBikeGoesToTheNearestPointFacingItsWay) {
    // Has to come before build(), which sets up the scene with these points.
    respawnPoints = GetParam().points;
    build();
    startPlay();
    ch().Player->transform().setPosition({0, 0.1f, 0});
    // The second fall shows that the first leaves nothing behind that changes the choice. The bike
    // is put back at the origin after each fall, so the same point must win again.
    for (int fall = 0; fall < 2; ++fall) {
        SCOPED_TRACE("fall " + std::to_string(fall + 1));
        dropIntoWater();
        EXPECT_FALSE(bike().controlEnabled);
        EXPECT_TRUE(shown(ch().blackScreen));
        EXPECT_FALSE(camera().enabled());
        EXPECT_FLOAT_EQ(bike().body()->drag(), 15);
        // The respawn has two steps: after one second the bike is moved, its drag is back to 0 and
        // the camera is on, and after another the black screen goes and control returns.
        seconds(1);
        const auto& point = ch().Respawn_Objects[GetParam().expected]->transform();
        EXPECT_LT(glm::distance(ch().Player->transform().position(), point.position()), 0.2f);
        // A dot product above 0.99 allows about 8 degrees between the two headings.
        EXPECT_GT(glm::dot(ch().Player->transform().forward(), point.forward()), 0.99f);
        EXPECT_FLOAT_EQ(bike().body()->drag(), 0);
        EXPECT_FALSE(bike().controlEnabled) << "not while the screen is black";
        EXPECT_TRUE(camera().enabled());
        EXPECT_TRUE(shown(ch().blackScreen));
        seconds(1);
        EXPECT_FALSE(shown(ch().blackScreen));
        EXPECT_TRUE(bike().controlEnabled);
        // Makes 4 s since the fall, more than the 3.6 s a failed mission is given to show its
        // panel in AdPacing.
        seconds(2);
        EXPECT_FALSE(shown(ch().Mf_Panel)) << "a fall outside a mission fails nothing";
        EXPECT_EQ(ch().Respawn_Objects.size(), GetParam().points.size());
        ch().Player->transform().setPosition({0, 0.1f, 0});
    }
    EXPECT_GE(ch().Dist.size(), GetParam().points.size());
}

// Seven points stand along x at 40, 45 and so on up to 70, and the last lies only 12 away on z. A
// search that stopped after six points would pick index 0 instead of 7.
std::vector<RespawnPoint> eightPoints() {
    std::vector<RespawnPoint> points;
    for (int k = 0; k < 7; ++k) points.push_back({{40.0f + 5 * k, 0.5f, 0}, 0});
    points.push_back({{0, 0.5f, 12}, 270});
    return points;
}

// The bike falls at the origin, so the coordinates give the distances. In the first row points 1
// and 2 are both 10 away and the lower index wins, while point 0 is 30 away. The last argument
// turns each row's name into the test's name, which GoogleTest requires to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Fuel, WaterRespawn,
    ::testing::Values(RespawnRow{"TieGoesToTheEarlier",
                                 {{{30, 0.5f, 0}, 0}, {{0, 0.5f, 10}, 90}, {{0, 0.5f, -10}, 180}},
                                 1},
                      RespawnRow{"NearestFirst", {{{10, 0.5f, 0}, 45}, {{0, 0.5f, 20}, 90}}, 0},
                      RespawnRow{"MoreThanSixPoints", eightPoints(), 7}),
    [](const ::testing::TestParamInfo<RespawnRow>& info) { return std::string(info.param.name); });

TEST_F(Fuel, AStoredBikeNumberThatNamesNoBikeRidesBikeZeroAndStaysStored) {
    store().setInt("PlayerNo", 9);
    // Must exist before CreatePlayer() runs, or the line about the unknown number would be missed.
    engine::LogCapture log;
    ch().CreatePlayer();
    ASSERT_TRUE(ch().Player);
    EXPECT_EQ(ch().PlayerNo, 0);
    EXPECT_EQ(store().getInt("PlayerNo", 0), 9);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "PlayerNo 9"));
}

// Traffic in a generated city.
class Traffic : public GameWorld {
  protected:
    // The city is added through extraBuild, so it is there before play starts and asks for
    // traffic. The lambda takes junctions by value because extraBuild keeps it after this function
    // returns.
    void withCity(int junctions) {
        extraBuild = [junctions](engine::Scene& s) {
            city::CityOptions options;
            options.junctionsX = options.junctionsZ = junctions;
            options.buildNavigation = false;
            options.buildings = false;
            city::buildCity(s, options);
        };
        build();
    }
    // Dereferences Instance without a check, so call it only in tests that have built a city.
    traffic::TrafficLaneManager& manager() { return *traffic::TrafficLaneManager::Instance; }
};

TEST_F(Traffic, PlayFillsTheCityToOneHundredFiftyAroundTheBikeAndMissionsClearIt) {
    withCity(7);
    startPlay();
    EXPECT_EQ(manager().TotalAIVehicles, 150);
    EXPECT_TRUE(ch().DestroyTraffic);
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform());
    // A reference to the live list, not a copy.
    const auto& watched = manager().TrafficMonitoredTransforms;
    EXPECT_EQ(std::count(watched.begin(), watched.end(),
                         Ref<engine::Transform>(ch().TransformForTraffic->transform())),
              1)
        << "the watch point is registered once however often it is registered";
    startMission(0);
    seconds(1);
    EXPECT_EQ(manager().TotalAIVehicles, 0);
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), nullptr);
    EXPECT_FALSE(ch().DestroyTraffic);
    enter(*missionPart("EndPoint"));
    seconds(3);
    ch().Continue();
    // No frame runs between Continue and this check, so the city is filled again within the call
    // itself.
    EXPECT_EQ(manager().TotalAIVehicles, 150);
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform());
}

TEST_F(Traffic, TrafficCheckKeepsTheCityEmptyAfterAMission) {
    withCity(7);
    // With this set, Continue leaves the count at 0 where the test above gets 150 back.
    ch().TrafficCheck = true;
    startPlay();
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(3);
    ch().Continue();
    EXPECT_EQ(manager().TotalAIVehicles, 0);
}

TEST_F(Traffic, ACityTooSmallForOneHundredFiftyStopsTheFillWithOneLineAndPlayGoesOn) {
    withCity(2);
    engine::LogCapture log;
    startPlay();
    // The fill gives up after 1000 failed attempts in a row instead of trying forever. The
    // vehicles already placed stay, and DestroyTraffic is still set although the target was
    // missed.
    EXPECT_LT(manager().TotalAIVehicles, 150);
    EXPECT_GT(manager().TotalAIVehicles, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "1000 spawn attempts in a row found no room"));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(ch().DestroyTraffic);
}

TEST_F(Traffic, WithoutATrafficManagerPlayGoesOnWithAnErrorLine) {
    // A plain build() adds no city and so no traffic manager, which is why this test never calls
    // manager().
    build();
    engine::LogCapture log;
    startPlay();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no traffic manager"));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform());
    startMission(0);
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), nullptr);
    enter(*missionPart("EndPoint"));
    seconds(3);
    ch().Continue();
    EXPECT_EQ(ch().TransformForTraffic->transform().parent(), &ch().Player->transform())
        << "the watch point rides on the bike again, traffic manager or not";
}

// The moments at which ads are loaded, shown and hidden.
class AdPacing : public GameWorld {
  protected:
    // Play is not started here, so tests that need the fuel timer or missions call startPlay()
    // themselves. The second lets the ads asked for at the scene start load.
    void SetUp() override {
        GameWorld::SetUp();
        build();
        seconds(1);
    }
};

TEST_F(AdPacing, ShowAdmobWithNothingReadyOnlyAsksForANewInterstitial) {
    engine::AdSimulation::get().settings().fill = engine::AdFill::Never;
    // Replaces the interstitial already loaded at the scene start with a request that will not be
    // filled.
    ch().LoadInterstitial();
    seconds(1);
    ASSERT_FALSE(adManager().IsInterstitialReady());
    const engine::InterstitialAd* before = adManager().currentInterstitial();
    ch().show_admob();
    EXPECT_FALSE(shown(ch().loading_advert_panel));
    EXPECT_NE(adManager().currentInterstitial(), before) << "a fresh request";
    EXPECT_FALSE(bannerVisible());
}

TEST_F(AdPacing, TheAdvertCoverFramesTheInterstitialAndANewOneLoadsAfter) {
    ASSERT_TRUE(adManager().IsInterstitialReady());
    ch().show_admob();
    EXPECT_TRUE(shown(ch().loading_advert_panel));
    // The cover stands for 2 s before the ad, and the checks at 1.9 s and 2.1 s lie on either side
    // of that.
    seconds(1.9);
    EXPECT_FALSE(interstitialShowing());
    seconds(0.2);
    EXPECT_TRUE(interstitialShowing());
    seconds(3);  // the ad closes by itself; the game stood still under it
    EXPECT_FALSE(interstitialShowing());
    EXPECT_TRUE(shown(ch().loading_advert_panel));
    // The cover outlasts the ad by about a second of game time, which did not advance while the ad
    // was up.
    seconds(1.1);
    EXPECT_FALSE(shown(ch().loading_advert_panel));
    const engine::InterstitialAd* shownAd = adManager().currentInterstitial();
    seconds(3);
    EXPECT_NE(adManager().currentInterstitial(), shownAd) << "loaded again 3 s after the cover";
}

TEST_F(AdPacing, TheBannerShowsOnTheAssignmentAndRefillScreensAndHidesOnLeavingThem) {
    startPlay();
    waitOutAds();
    enter("MissionMarker_0");
    EXPECT_FALSE(bannerVisible());
    seconds(2.1);
    EXPECT_TRUE(bannerVisible());
    seconds(5);
    ch().Go();
    EXPECT_FALSE(bannerVisible());
    enter(*missionPart("EndPoint"));
    seconds(3);
    ch().LaterOff();
    EXPECT_TRUE(bannerVisible());
    ch().Continue();
    EXPECT_FALSE(bannerVisible());
    ch().LaterOff();
    EXPECT_TRUE(bannerVisible());
    // Called directly, with no dry tank, to show that leaving by the refill button hides the
    // banner just as Continue does.
    ch().OnClickFuelFill();
    EXPECT_FALSE(bannerVisible());
}

// A banner a screen asked for stays shown while that screen is open, also when the interstitial that
// follows a mission's end reloads the banner meanwhile (an offer reached within seconds of Continue).
TEST_F(AdPacing, TheOfferKeepsItsBannerThroughTheInterstitialsReload) {
    startPlay();
    waitOutAds();
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(3.6);  // the complete panel
    ch().Continue();
    enter("MissionMarker_1");
    seconds(2.1);
    ASSERT_TRUE(shown(ch().MissionAssignPanel));
    ASSERT_TRUE(bannerVisible());
    const engine::BannerView* asked = banner();
    // The cover takes 2 s, the ad 3, the cover's last second 1 and the wait for the reload 3. That
    // makes 9 s since Continue, so the reload falls well inside this wait.
    seconds(12);  // the interstitial's cover, the ad, and the reload 3 s after the cover
    ASSERT_TRUE(shown(ch().MissionAssignPanel));
    EXPECT_NE(banner(), asked) << "the banner was reloaded";
    EXPECT_TRUE(bannerVisible()) << "and stays on the open offer";
    ch().Continue();
    EXPECT_FALSE(bannerVisible());
    // Loading an interstitial reloads the banner too, this time with no screen open that wants
    // one.
    ch().LoadInterstitial();
    seconds(1);
    EXPECT_FALSE(bannerVisible()) << "with no screen asking, a reload stays hidden";
}

TEST_F(AdPacing, AFailedMissionWithNoInterstitialReadyLoadsOne) {
    startPlay();
    seconds(8);  // the play start's interstitial has been shown and a fresh one asked for
    engine::AdSimulation::get().settings().fill = engine::AdFill::Never;
    ch().LoadInterstitial();
    startMission(3);
    const engine::InterstitialAd* before = adManager().currentInterstitial();
    // Moving the mission's first child to z = 500 makes the mission fail, and one frame is enough
    // for the game to notice.
    child(ch().CurrentMission, 0)->transform().setPosition({0, 0, 500});
    frames(1);
    seconds(3.6);
    EXPECT_TRUE(shown(ch().Mf_Panel));
    EXPECT_NE(adManager().currentInterstitial(), before);
    // Leaves time for a cover to appear, which it must not do, as no interstitial is ready to
    // follow it.
    seconds(2);
    EXPECT_FALSE(shown(ch().loading_advert_panel));
}

}  // namespace
}  // namespace game::testing
