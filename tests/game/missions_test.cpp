// Missions: the assignment panel, what Go sets up for each mission, each mission's ways to complete
// and to fail, the timer, the counters, the distance watch, the health bars and the target vehicles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_world.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;

// Builds the world and starts play before a test body runs, so a test can begin at once with a
// marker or startMission. The store is left as GameWorld sets it up, with 100 in Cash; the pay
// checks below count from that figure.
class Missions : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        build();
        startPlay();
    }
    // Child 0 of the running mission's copy, the vehicle in the missions that have one. It is
    // dereferenced unchecked, so call it between startMission and the frame after Continue, when
    // the copy is gone.
    SceneObject& target() { return *child(ch().CurrentMission, 0); }
    // Reads the label in the banner's first child whether or not the banner is showing, so a test
    // that cares about visibility has to check shown() as well.
    std::string instruction() { return child(ch().InstructionText, 0)->get<engine::TextLabel>()->text(); }
};

TEST_F(Missions, AMarkerOpensTheAssignmentPanelOnceWithItsButtonsLate) {
    // Drops the sounds gathered so far, so that the exact list below holds nothing but what the
    // marker plays.
    played();
    enter("MissionMarker_3");
    EXPECT_THAT(played(), ElementsAre("MAssignSound:0.75"));
    EXPECT_FALSE(shown(ch().GamePlay));
    EXPECT_FALSE(minimapShown());
    EXPECT_FALSE(bike().controlEnabled);
    EXPECT_FALSE(shown(ch().MissionAssignPanel));
    // Entered before the first marker's panel has opened. The pending offer must win, which the
    // mission number 3 below confirms.
    enter("MissionMarker_5");  // a second marker while one is pending
    seconds(2);
    EXPECT_TRUE(shown(ch().MissionAssignPanel));
    EXPECT_EQ(ch().CurrentMissionNo, 3);
    // The player sees numbers counted from one while the code counts from zero, so index 3 reads
    // as mission 4 here and in the description.
    EXPECT_EQ(text(ch().MissionNoText), "MISSION NO 4");
    EXPECT_EQ(ch().MissionsDescriptionText->object().get<kits::AnimatedText>()->text(),
              "Description of mission 4");
    EXPECT_TRUE(ch().MissionsDescriptionText->object().get<kits::AnimatedText>()->playing());
    EXPECT_FALSE(shown(named("Go")));
    EXPECT_FALSE(shown(named("Continue")));
    EXPECT_TRUE(bannerVisible());
    // The buttons come 5 s after the panel, which itself came 2 s after the marker. At 2 + 4.9 =
    // 6.9 s they are still hidden, and 0.1 s later they are there.
    seconds(4.9);
    EXPECT_FALSE(shown(named("Go")));
    seconds(0.1);
    EXPECT_TRUE(shown(named("Go")));
    EXPECT_TRUE(shown(named("Continue")));
    enter("MissionMarker_5");
    EXPECT_EQ(ch().CurrentMissionNo, 3) << "the open panel ignores other markers";
}

TEST_F(Missions, ContinueFromTheAssignmentPanelPaysNothingAndRidesOn) {
    enter("MissionMarker_0");
    // Just past the 2 s until the panel and the 5 s more until its buttons, so Continue is called
    // at a time when a player could tap it.
    seconds(7.1);
    played();
    ch().Continue();
    EXPECT_THAT(played(), ElementsAre("click:0.5"));
    EXPECT_FALSE(shown(ch().MissionAssignPanel));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(minimapShown());
    EXPECT_TRUE(bike().controlEnabled);
    EXPECT_FALSE(ch().MAssignOnce);
    EXPECT_FALSE(bannerVisible());
    // The starting cash, untouched. Continue is also the button that follows a finished mission,
    // so this shows that leaving an offer is not paid like a completion, which would give 400.
    EXPECT_EQ(store().getInt("Cash", 0), 100);
    enter("MissionMarker_1");
    EXPECT_TRUE(ch().MAssignOnce) << "another marker can open the panel again";
}

// What Go sets up, one row per mission.
struct SetupRow {
    int no;
    const char* instruction;  // "" for none
    int timer;                // seconds, 0 for none
    bool health;
    bool checkpoints;
    bool distance;
    bool target;  // AICar is child 0 of the copy
};

// Inherits the started world from Missions and adds the row, so one test body serves all fifteen
// missions.
class MissionSetup : public Missions, public ::testing::WithParamInterface<SetupRow> {};

// No time is run after startMission, so these checks see the state Go itself leaves, before a
// timer tick or a distance measurement has changed it.
TEST_P(MissionSetup, GoSetsUpTheMissionsRow) {
    const SetupRow& row = GetParam();
    startMission(row.no);
    played();
    ASSERT_TRUE(ch().CurrentMission);
    EXPECT_EQ(ch().CurrentMission->name(), "Mission_" + std::to_string(row.no));
    EXPECT_TRUE(ch().MissionContinue);
    EXPECT_FALSE(ch().MAssignOnce);
    EXPECT_FALSE(shown(ch().MissionAssignPanel));
    EXPECT_FALSE(shown(ch().MissionAssignObj));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(minimapShown());
    EXPECT_TRUE(bike().controlEnabled);
    EXPECT_FALSE(bannerVisible());
    // An empty instruction in the row means the banner must stay hidden. Mission 9 is the one row
    // like that, and its label text is then not compared.
    EXPECT_EQ(shown(ch().InstructionText), row.instruction[0] != 0);
    if (row.instruction[0] != 0) {
        EXPECT_EQ(instruction(), row.instruction);
    }
    EXPECT_EQ(shown(ch().Timer), row.timer > 0);
    if (row.timer > 0) {
        EXPECT_EQ(ch().count, row.timer);
    }
    EXPECT_EQ(shown(ch().HealthBar), row.health);
    EXPECT_EQ(shown(ch().CPCounter), row.checkpoints);
    if (row.checkpoints) {
        EXPECT_EQ(ch().TotalCp, 7);
        EXPECT_EQ(text(ch().CPcounterText), "0 / 7");
    }
    EXPECT_EQ(shown(ch().DistCounter), row.distance);
    EXPECT_EQ(ch().StartCalculatingDistance, row.distance);
    if (row.distance) {
        // This is the text before the first measurement. Once a frame has run, the counter shows a
        // bare number instead, such as "42".
        EXPECT_EQ(text(ch().DistcounterText), "0 / 100");
    }
    // A row without a target expects an empty reference, which also catches a vehicle left over
    // from elsewhere. Having a car in the copy is not enough: mission 5 has one as child 0, yet
    // AICar stays empty there.
    EXPECT_EQ(ch().AICar, row.target ? Ref<SceneObject>(target()) : Ref<SceneObject>());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MissionSetup,
    ::testing::Values(
        SetupRow{0, "Look in minimap to find the locations", 120, false, false, false, false},
        SetupRow{1, "You can see checkpoints location in minimap", 100, false, true, false, false},
        SetupRow{2, "Look in minimap to find the locations", 120, false, false, false, false},
        SetupRow{3, "Stay in range of 100m of boss's car", 0, false, false, true, true},
        SetupRow{4, "You can see checkpoints location in minimap", 100, false, true, false, false},
        SetupRow{5, "You can see the car in minimap", 150, true, false, false, false},
        SetupRow{6, "Look in minimap to find the locations", 180, false, false, false, false},
        SetupRow{7, "Stay in range of 100m of Helicopter", 0, false, false, true, true},
        SetupRow{8, "You can see the destination in minimap but find the car first", 0, false, false, false,
                 true},
        SetupRow{9, "", 180, true, false, true, true},
        SetupRow{10, "Look in minimap to find the locations", 180, false, false, false, false},
        SetupRow{11, "You can see the car location in minimap", 240, true, false, false, false},
        SetupRow{12, "You can see the car in minimap", 180, true, false, false, false},
        SetupRow{13, "Look in minimap to find the locations", 180, false, false, false, false},
        SetupRow{14, "When helicopter in range, leave the vehicle shoot it down.", 0, true, false, false,
                 false}),
    [](const ::testing::TestParamInfo<SetupRow>& info) { return "Mission" + std::to_string(info.param.no); });

// Every way a mission ends, one row per way.
enum class Way { EndPoint, Checkpoints, TimerRunsOut, TargetAway, Hits, CarAtEndPoint, BarEmpty, Water };
// One mission, one way to end it and the result: true expects the complete panel and 300 in pay,
// false the fail panel and no pay.
struct EndRow {
    int no;
    Way way;
    bool completes;
};

// Supplies the last part of each test's name. GoogleTest accepts letters, digits and underscores
// there, so a new Way needs a case of its own with a plain word.
const char* wayName(Way way) {
    switch (way) {
        case Way::EndPoint:
            return "EndPoint";
        case Way::Checkpoints:
            return "Checkpoints";
        case Way::TimerRunsOut:
            return "TimerRunsOut";
        case Way::TargetAway:
            return "TargetAway";
        case Way::Hits:
            return "Hits";
        case Way::CarAtEndPoint:
            return "CarAtEndPoint";
        case Way::BarEmpty:
            return "BarEmpty";
        case Way::Water:
            return "Water";
    }
    // Reached just for a value outside the enum, since the switch covers all its names.
    return "?";
}

class MissionEnd : public Missions, public ::testing::WithParamInterface<EndRow> {
  protected:
    // Brings the running mission to its end in the given way. The caller checks MissionContinue
    // right after the call, so each case has to run whatever time its ending needs, but not the
    // 2.5 s until the panel, which the caller waits for.
    void endBy(Way way) {
        switch (way) {
            case Way::EndPoint:
                enter(*missionPart("EndPoint"));
                break;
            case Way::Checkpoints:
                // All seven checkpoints of missions 1 and 4 in order. The seventh completes the
                // mission without the end point being touched.
                for (int k = 1; k <= 7; ++k) enter(*missionPart("PickPoint_" + std::to_string(k)));
                break;
            case Way::TimerRunsOut:
                // The extra second is needed because a timer at zero has not ended the mission
                // yet; the next tick does. Mission 0 with 120 s left therefore runs for 121 s.
                seconds(ch().count + 1.0, kCoarse);
                break;
            case Way::TargetAway:
                frames(1);
                // One metre past the limit of 100, and the frame that follows measures it.
                target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 101));
                frames(1);
                break;
            case Way::Hits:
                // Ten hits empty the bar at a tenth each, and it takes one more to complete the
                // mission.
                for (int i = 0; i < 11; ++i) hitCar(target());
                break;
            case Way::CarAtEndPoint:
                // The same volume as in the EndPoint case, but entered by the mission's car
                // instead of the bike, which turns a win into a loss in missions 8 and 9.
                carEnters(target(), *missionPart("EndPoint"));
                break;
            case Way::BarEmpty:
                // Three metres is well inside the 10 m at which the chasing car does damage.
                target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 3));
                // The bar loses 0.001 a frame, so 1000 frames empty it; the other five leave room
                // for rounding in the sum.
                frames(1005);
                EXPECT_TRUE(ch().MissionContinue) << "the empty bar fails the mission 2 s later";
                seconds(2);
                break;
            case Way::Water:
                dropIntoWater();
                // The respawn's black screen takes these 2 s and the fail follows 1 s later, so
                // the mission must still be running at this check and be over 3 s after the drop.
                seconds(2);
                EXPECT_TRUE(ch().MissionContinue) << "the fail comes 1 s after the black screen lifts";
                seconds(1);
                break;
        }
    }
};

TEST_P(MissionEnd, EndsAsItsRowSays) {
    const EndRow& row = GetParam();
    startMission(row.no);
    // Gives the mission copy its first frame before anything happens to it.
    frames(1);
    played();
    endBy(row.way);
    // Stops the row here if the mission is still running, because all the checks below assume an
    // ending in progress.
    ASSERT_FALSE(ch().MissionContinue);
    // Looks for the ending's sound among others, since some ways make sounds of their own;
    // checkpoints, for instance, play the pick-up sound.
    EXPECT_THAT(played(), ::testing::Contains(row.completes ? "McSound:0.75" : "MfSound:0.75"));
    EXPECT_FALSE(bike().controlEnabled);
    EXPECT_FALSE(shown(ch().GamePlay));
    EXPECT_FALSE(shown(ch().Timer));
    // The panel and the pay come 2.5 s after the end, so this lands just behind them.
    seconds(2.6);
    EXPECT_EQ(shown(ch().MC_Panel), row.completes);
    EXPECT_EQ(shown(ch().Mf_Panel), !row.completes);
    // 100 at the start plus 300 for a completion gives 400; a failure leaves the 100.
    EXPECT_EQ(store().getInt("Cash", 0), row.completes ? 400 : 100);
    EXPECT_EQ(text(ch().CashText), row.completes ? "400 $" : "100 $");
    // A second end event changes nothing.
    ch().MissionComplete();
    ch().MissionFail();
    ch().HealthDamageFnc(1, true);
    // Longer than the 2.5 s between an end and its panel, so a second ending wrongly begun by the
    // calls above would have paid or changed the panel by now.
    seconds(3);
    EXPECT_EQ(store().getInt("Cash", 0), row.completes ? 400 : 100);
    EXPECT_EQ(shown(ch().MC_Panel), row.completes);
    // An advert may be up after the ending, and it holds the game's clock still. It has to be over
    // before the checks on Continue.
    waitOutAds();

    ch().Continue();
    EXPECT_FALSE(shown(ch().MC_Panel));
    EXPECT_FALSE(shown(ch().Mf_Panel));
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(shown(ch().MissionAssignObj));
    EXPECT_FALSE(shown(ch().HealthBar));
    EXPECT_FALSE(shown(ch().CPCounter));
    EXPECT_FALSE(shown(ch().DistCounter));
    EXPECT_FALSE(ch().StartCalculatingDistance);
    EXPECT_TRUE(bike().controlEnabled);
    // The copy goes with the next frame, not inside Continue, so a test that starts another
    // mission runs a frame first.
    frames(1);
    EXPECT_FALSE(ch().CurrentMission) << "the mission copy is removed";
}

// Mission 9 is the exception among the timer rows: lasting its 180 s against the hunter completes
// it. Missions 3, 7, 8 and 14 have no timer, so their failures come from distance, the rival car
// or water.
INSTANTIATE_TEST_SUITE_P(
    Rows, MissionEnd,
    ::testing::Values(EndRow{0, Way::EndPoint, true}, EndRow{0, Way::TimerRunsOut, false},
                      EndRow{0, Way::Water, false}, EndRow{1, Way::Checkpoints, true},
                      EndRow{1, Way::EndPoint, true}, EndRow{1, Way::TimerRunsOut, false},
                      EndRow{2, Way::EndPoint, true}, EndRow{2, Way::TimerRunsOut, false},
                      EndRow{3, Way::EndPoint, true}, EndRow{3, Way::TargetAway, false},
                      EndRow{4, Way::Checkpoints, true}, EndRow{4, Way::TimerRunsOut, false},
                      EndRow{5, Way::Hits, true}, EndRow{5, Way::EndPoint, true},
                      EndRow{5, Way::TimerRunsOut, false}, EndRow{6, Way::EndPoint, true},
                      EndRow{6, Way::TimerRunsOut, false}, EndRow{7, Way::EndPoint, true},
                      EndRow{7, Way::TargetAway, false}, EndRow{8, Way::EndPoint, true},
                      EndRow{8, Way::CarAtEndPoint, false}, EndRow{9, Way::TimerRunsOut, true},
                      EndRow{9, Way::EndPoint, true}, EndRow{9, Way::BarEmpty, false},
                      EndRow{9, Way::CarAtEndPoint, false}, EndRow{10, Way::EndPoint, true},
                      EndRow{10, Way::TimerRunsOut, false}, EndRow{11, Way::EndPoint, true},
                      EndRow{11, Way::TimerRunsOut, false}, EndRow{12, Way::EndPoint, true},
                      EndRow{12, Way::TimerRunsOut, false}, EndRow{13, Way::EndPoint, true},
                      EndRow{13, Way::TimerRunsOut, false}, EndRow{14, Way::EndPoint, true},
                      EndRow{14, Way::Water, false}),
    [](const ::testing::TestParamInfo<EndRow>& info) {
        // The number alone would repeat, as most missions have several rows, and GoogleTest needs
        // unique names. The way makes them so, as in Mission9_BarEmpty.
        return "Mission" + std::to_string(info.param.no) + "_" + wayName(info.param.way);
    });

// Mission 0 has 120 s. After 1 s it reads 1:59, after 60 s 1:00, after 61 s 0:59 and after 120 s
// 0:00 with the mission still running; second 121 ends it.
TEST_F(Missions, TheTimerCountsDownInMinutesAndSecondsAndEndsOnTheTickAfterZero) {
    startMission(0);
    seconds(1);
    EXPECT_EQ(text(ch().TimerText), "1:59");
    seconds(59);
    EXPECT_EQ(text(ch().TimerText), "1:00");
    seconds(1);
    EXPECT_EQ(text(ch().TimerText), "0:59");
    seconds(59, kCoarse);
    EXPECT_EQ(text(ch().TimerText), "0:00");
    EXPECT_TRUE(ch().MissionContinue);
    seconds(1);
    EXPECT_FALSE(ch().MissionContinue);
    EXPECT_EQ(text(ch().TimerText), "0:00");
    // The next mission's timer starts from its own time, not from what the last one left.
    seconds(3.6);
    ch().Continue();
    seconds(1);  // the interstitial after the ending: its cover, then the ad
    waitOutAds();
    startMission(6);
    EXPECT_TRUE(shown(ch().Timer));
    EXPECT_EQ(text(ch().TimerText), "3:00");
    seconds(1);
    EXPECT_EQ(text(ch().TimerText), "2:59");
}

TEST_F(Missions, TheCheckpointTimerReadsOneThirtyNineAfterOneSecond) {
    startMission(1);
    seconds(1);
    EXPECT_EQ(text(ch().TimerText), "1:39");
    ch().Pause_Resume();
    // The frames go on for five seconds while the game is paused, so a timer fed by anything but
    // game time would move on from 1:39.
    seconds(5);
    EXPECT_EQ(text(ch().TimerText), "1:39") << "the timer stands still while paused";
}

TEST_F(Missions, ACheckpointCountsOnceWithItsSound) {
    startMission(4);
    played();
    SceneObject& first = *missionPart("PickPoint_1");
    enter(first);
    EXPECT_THAT(played(), ElementsAre("PickupAudio:0.8"));
    EXPECT_EQ(text(ch().CPcounterText), "1 / 7");
    // The volume hides itself as it counts. Without that, a bike standing in it could be counted
    // again in a later frame.
    EXPECT_FALSE(first.activeOwn());
    frames(1);
    EXPECT_EQ(ch().CPcounterInt, 1) << "a hidden volume reports nothing more";
    // Stops at six on purpose, since the seventh checkpoint would complete the mission.
    for (int k = 2; k <= 6; ++k) enter(*missionPart("PickPoint_" + std::to_string(k)));
    EXPECT_EQ(text(ch().CPcounterText), "6 / 7");
    EXPECT_TRUE(ch().MissionContinue);
}

TEST_F(Missions, ThePickUpShowsTheDestinationAndItsInstruction) {
    for (int no : {2, 6}) {
        SCOPED_TRACE("mission " + std::to_string(no));
        startMission(no);
        // Child 1 of the copy holds the destination, hidden until the pick-up is made.
        SceneObject& destination = *child(ch().CurrentMission, 1);
        EXPECT_FALSE(destination.activeOwn());
        // Lets the banner shown by Go run out, which takes 4.5 s, so the pick-up has to bring up
        // its own instruction afresh.
        seconds(5);
        enter(*missionPart("PickPoint_1"));
        EXPECT_TRUE(destination.activeOwn());
        EXPECT_EQ(instruction(), no == 6 ? "Now drop the man to his house."
                                         : "Now go to the destination and deliver the package");
        EXPECT_FALSE(missionPart("PickPoint_1")->activeOwn());
        enter(*missionPart("EndPoint"));
        seconds(2.6);
        ch().Continue();
        frames(1);
    }
    // Two completed missions at 300 each on top of the starting 100.
    EXPECT_EQ(store().getInt("Cash", 0), 700);
}

// The banner goes in two steps: its decoration is gone 2.5 s after Go, and the whole banner 4.5 s
// after Go.
TEST_F(Missions, TheInstructionBannerHidesItsDecorationThenItself) {
    startMission(0);
    SceneObject& decoration = named("Decoration");
    EXPECT_TRUE(shown(ch().InstructionText));
    EXPECT_TRUE(decoration.activeOwn());
    seconds(2.5);
    EXPECT_FALSE(decoration.activeOwn());
    EXPECT_TRUE(shown(ch().InstructionText));
    seconds(2);
    EXPECT_FALSE(shown(ch().InstructionText));
}

TEST_F(Missions, TheDistanceWatchShowsABareTwoDigitNumberAndFailsPastOneHundred) {
    startMission(3);
    EXPECT_EQ(text(ch().DistcounterText), "0 / 100");
    const Vec3 bikeAt = ch().Player->transform().position();
    // The distance is rounded and padded to two digits, so 4.6 reads "05". At 99.6 the text is
    // already "100" while the mission runs on, so reaching 100 on the counter is not yet a
    // failure.
    for (const auto& [away, shownText] :
         std::vector<std::pair<float, std::string>>{{4.6f, "05"}, {42.2f, "42"}, {99.6f, "100"}}) {
        target().transform().setPosition(bikeAt + Vec3(away, 0, 0));
        frames(1);
        EXPECT_EQ(text(ch().DistcounterText), shownText);
        EXPECT_TRUE(ch().MissionContinue);
    }
    target().transform().setPosition(bikeAt + Vec3(0, 0, 100.5f));
    frames(1);
    EXPECT_FALSE(ch().MissionContinue);
    EXPECT_FALSE(ch().StartCalculatingDistance);
}

// Damage is counted in frames, not seconds: nothing is lost at 11 m, while 100 frames at 9 m take
// 100 x 0.001 = 0.1 off the bar. The check allows a small tolerance for the error of so many float
// steps.
TEST_F(Missions, TheChasingCarDrainsTheBikesBarFrameByFrameInsideTenMetres) {
    startMission(9);
    target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 11));
    frames(10);
    EXPECT_FLOAT_EQ(fill(ch().HealthFillImg), 1);
    target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 9));
    frames(100);
    EXPECT_NEAR(fill(ch().HealthFillImg), 0.9f, 1e-4);
}

TEST_F(Missions, EachHitOnMissionFivesCarTakesATenthAndTheEleventhCompletes) {
    startMission(5);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        hitCar(target());
        EXPECT_NEAR(fill(ch().HealthFillImg), 1 - 0.1f * i, 1e-5);
    }
    // An exact comparison, because the bar must read a true zero and not the tiny remainder that
    // ten float subtractions of 0.1 can leave.
    EXPECT_EQ(fill(ch().HealthFillImg), 0);
    // An empty bar does not finish mission 5 by itself; the next hit does.
    EXPECT_TRUE(ch().MissionContinue);
    hitCar(target());
    EXPECT_FALSE(ch().MissionContinue);
    seconds(2.6);
    EXPECT_TRUE(shown(ch().MC_Panel));
}

TEST_F(Missions, MissionsElevenTwelveAndFourteenEndOnlyAtTheirEndsTimersOrWater) {
    for (int no : {11, 12, 14}) {
        SCOPED_TRACE("mission " + std::to_string(no));
        startMission(no);
        frames(1);
        ch().HealthDamageFnc(0, false);  // nothing in these missions lowers the bar
        EXPECT_FLOAT_EQ(fill(ch().HealthFillImg), 1);
        // One second short of the timers of missions 11 (240 s) and 12 (180 s). Mission 14 has no
        // timer, so ten minutes stand in for "however long".
        seconds(no == 11 ? 239 : no == 12 ? 179 : 600, kCoarse);
        EXPECT_TRUE(ch().MissionContinue) << "still running before its timer ends";
        EXPECT_FLOAT_EQ(fill(ch().HealthFillImg), 1);
        enter(*missionPart("EndPoint"));
        EXPECT_FALSE(ch().MissionContinue);
        seconds(2.6);
        ch().Continue();
        frames(1);
    }
}

// The target vehicles' hooks, set when the mission copy is made.
struct TargetRow {
    int no;
    float topSpeedAtStart;  // km/h, at the car's scene start
    int route;              // waypointCircuit index the car takes, -1: its own
    // Compared just when the copy has a StartPoint. Mission 9 has none, so the 0 in its row is not
    // a speed.
    float topSpeedFromStartPoint;
};

class TargetHooks : public Missions, public ::testing::WithParamInterface<TargetRow> {};

// Follows one car through its speeds: the one it gets with the copy, the one from the start point,
// the crawl at the destination and the one after a brake zone. Mission 3 goes 0, 200, 5, 80.
TEST_P(TargetHooks, CarsTakeTheirSpeedAndRouteFromTheMission) {
    const TargetRow& row = GetParam();
    startMission(row.no);
    frames(1);
    auto* car = target().get<kits::CarController>();
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->topSpeedKmh(), row.topSpeedAtStart);
    auto* tracker = target().get<kits::WaypointProgressTracker>();
    // For route -1 the tracker must hold no circuit at all; mission 9's car steers by the bike it
    // chases instead.
    EXPECT_EQ(tracker->circuit,
              row.route >= 0 ? ch().waypointCircuit[row.route] : Ref<kits::WaypointCircuit>());
    if (SceneObject* start = missionPart("StartPoint")) {
        enter(*start);
        EXPECT_FLOAT_EQ(car->topSpeedKmh(), row.topSpeedFromStartPoint);
    }
    if (row.no == 9) {
        EXPECT_EQ(target().get<kits::WaypointCarAI>()->target(), ch().Player);
    }
    // At the destination the car crawls; leaving a brake zone it may go 80.
    carEnters(target(), *missionPart("EndPoint"));
    EXPECT_FLOAT_EQ(car->topSpeedKmh(), 5);
    SceneObject& zone = scene->createObject("BrakeZone");
    zone.setTag("BrakeZone");
    engine::TriggerEvent left;
    left.other = zone;
    left.otherTag = "BrakeZone";
    // The exit event is handed straight to the car, so the zone needs no collider and no physics
    // step. The car is at 5 km/h here, which shows that leaving a zone raises the limit too.
    car->onVolumeExit(left);
    EXPECT_FLOAT_EQ(car->topSpeedKmh(), 80);
}

// Missions 3 and 8 hold their car at 0 until the bike reaches the start point, while the cars of 5
// and 9 may drive from the first frame.
INSTANTIATE_TEST_SUITE_P(Rows, TargetHooks,
                         ::testing::Values(TargetRow{3, 0, 0, 200}, TargetRow{5, 200, 1, 0},
                                           TargetRow{8, 0, 2, 300}, TargetRow{9, 300, -1, 0}),
                         [](const ::testing::TestParamInfo<TargetRow>& info) {
                             return "Mission" + std::to_string(info.param.no);
                         });

// The path is assigned with the copy, but flying waits for the start point, so a path alone must
// not set the helicopter moving.
TEST_F(Missions, TheHelicopterFliesThePathFromItsStartPoint) {
    startMission(7);
    frames(1);
    auto* mover = target().get<kits::SplinePathMover>();
    EXPECT_EQ(mover->path, ch().pathManager);
    EXPECT_FALSE(mover->moving());
    enter(*missionPart("StartPoint"));
    EXPECT_TRUE(mover->moving());
}

TEST_F(Missions, HitsOutsideMissionFiveDoNothing) {
    startMission(9);
    // Fifty metres keeps the hunter out of its 10 m damage range, so a drop in the bar could come
    // from nothing but the hit.
    target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 50));
    frames(1);
    hitCar(target());
    EXPECT_FLOAT_EQ(fill(ch().HealthFillImg), 1);
}

TEST_F(Missions, ACompletedMissionShowsAReadyInterstitialASecondAfterItsPanel) {
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(2.6);
    EXPECT_TRUE(shown(ch().MC_Panel));
    // With no advert loaded, the later checks would fail for a reason that has nothing to do with
    // the timing, so the test stops here.
    ASSERT_TRUE(adManager().IsInterstitialReady());
    seconds(1);
    EXPECT_FALSE(shown(ch().loading_advert_panel)) << "the check comes a second after the panel";
    seconds(1);
    EXPECT_TRUE(shown(ch().loading_advert_panel)) << "show_admob one second after the check";
    seconds(2);
    EXPECT_TRUE(interstitialShowing());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Starts from the bare GameWorld, so the test builds the world and starts play itself.
class MissionPay : public GameWorld {};

// The running store is neither closed nor told to save. A second store reading the same file can
// see the 100 + 300 = 400 just if the payment itself wrote it out.
TEST_F(MissionPay, ThePaidCashIsOnDiskTheMomentItIsPaid) {
    build();
    startPlay();
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(2.6);
    ASSERT_TRUE(shown(ch().MC_Panel));
    // The next launch, with nothing written on the way out: a second store on the same file.
    engine::KeyValueStore next;
    next.open(engine::KeyValueStore::main().path());
    EXPECT_TRUE(next.isPersistent());
    EXPECT_EQ(next.getInt("Cash", 0), 400);
}

}  // namespace
}  // namespace game::testing
