// Missions under sequences a player can make: a bike swapped mid-mission, things that happen in the
// frame a mission starts or ends, a garage or a video across a mission's end, and the rules of the
// mission table that only a sequence tells apart (when the pay comes, which body fails a race).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_world.h"

namespace game::testing {
namespace {

class MissionSequences : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        store().setInt("Cash", 1000);  // bike 1 unlocked
        build();
        seconds(1);  // the rewarded videos have loaded
        startPlay();
    }
    SceneObject& target() { return *child(ch().CurrentMission, 0); }
    void finishMission() {
        enter(*missionPart("EndPoint"));
        seconds(2.6);
        ASSERT_TRUE(shown(ch().MC_Panel));
    }
    void chooseBike(int no) {
        ch().OnClickGarage();
        ch().PlayerToSelect = no;
        ch().OpenGarage(no);
        ch().SelectPlayer();
    }
};

// Every reference a running mission holds to the bike follows a bike chosen in the garage.
TEST_F(MissionSequences, TheHunterOfMissionNineChasesABikeChosenMidMission) {
    startMission(9);
    frames(1);
    auto* hunter = target().get<kits::WaypointCarAI>();
    ASSERT_EQ(hunter->target(), ch().Player);
    chooseBike(1);
    ch().CloseGarage();
    frames(2);  // the old bike is gone
    ASSERT_TRUE(ch().Player);
    EXPECT_EQ(hunter->target(), ch().Player) << "the hunter chases the bike being ridden";
    // And the chase still counts against the new bike.
    target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 5));
    frames(10);
    EXPECT_LT(fill(ch().HealthFillImg), 1);
}

// After a mission's end its volumes are over: the checkpoints and pick-ups of its copy (still in the
// scene under the complete panel) count nothing and show nothing.
struct AfterEndRow {
    const char* name;
    int no;
    const char* volume;
};

class AfterTheEnd : public MissionSequences, public ::testing::WithParamInterface<AfterEndRow> {};

TEST_P(AfterTheEnd, AVolumeOfAnEndedMissionDoesNothing) {
    const AfterEndRow& row = GetParam();
    startMission(row.no);
    seconds(4.6);  // Go's instruction banner has gone
    ch().MissionFail();
    SceneObject* volume = missionPart(row.volume);
    ASSERT_NE(volume, nullptr);
    const int taken = ch().CPcounterInt;
    played();
    enter(*volume);
    EXPECT_TRUE(played().empty()) << "no checkpoint sound";
    EXPECT_EQ(ch().CPcounterInt, taken);
    EXPECT_FALSE(shown(child(ch().CurrentMission, 1)) && (row.no == 2 || row.no == 6))
        << "the destination stays hidden";
    EXPECT_FALSE(shown(ch().InstructionText)) << "no new instruction";
    seconds(2.6);
    EXPECT_TRUE(shown(ch().Mf_Panel));
    EXPECT_EQ(store().getInt("Cash", 0), 1000);
}

INSTANTIATE_TEST_SUITE_P(Rows, AfterTheEnd,
                         ::testing::Values(AfterEndRow{"Checkpoint", 1, "PickPoint_1"},
                                           AfterEndRow{"LastCheckpoint", 4, "PickPoint_7"},
                                           AfterEndRow{"PackagePickUp", 2, "PickPoint_1"},
                                           AfterEndRow{"PassengerPickUp", 6, "PickPoint_1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionSequences, PauseTappedInTheFrameAMissionEndsLeavesTheHudHiddenThroughTheEnding) {
    for (bool pauseFirst : {true, false}) {
        SCOPED_TRACE(pauseFirst ? "pause, then the end" : "the end, then pause");
        startMission(0);
        frames(1);
        if (pauseFirst) ch().Pause_Resume();
        enter(*missionPart("EndPoint"));
        if (!pauseFirst) ch().Pause_Resume();
        frames(1);
        ch().Pause_Resume();  // resume
        EXPECT_FALSE(shown(ch().GamePlay)) << "the ending covers the HUD";
        seconds(2.6);
        EXPECT_TRUE(shown(ch().MC_Panel));
        EXPECT_FALSE(shown(ch().GamePlay));
        ch().Continue();
        EXPECT_TRUE(shown(ch().GamePlay));
        frames(1);
    }
}

TEST_F(MissionSequences, ContinueClosesAGarageLeftOpenWhenTheMissionEnded) {
    startMission(0);
    ch().OnClickGarage();
    enter(*missionPart("EndPoint"));
    seconds(2.6);
    ch().Continue();
    EXPECT_FALSE(shown(ch().VehicleSelectionPanel));
    EXPECT_FALSE(shown(ch().GarageObj));
    EXPECT_TRUE(minimapShown());
    EXPECT_EQ(ch().MusicSource->clip()->name(), "GamePlayMusic");
}

TEST_F(MissionSequences, ABikeRewardDoesNotReopenAGarageClosedUnderTheVideo) {
    ch().PlayerToSelect = 2;
    ch().OnClickGarage();
    ch().WatchVideoAdForFreeCar();
    ASSERT_TRUE(engine::AdSimulation::get().showing());
    tapBack();  // the back key closes the garage under the video
    ASSERT_FALSE(shown(ch().VehicleSelectionPanel));
    ASSERT_TRUE(engine::AdSimulation::get().finishShowing());
    frames(1);
    EXPECT_EQ(store().getInt("TotalWatchedVideos", 0), 1);
    EXPECT_FALSE(shown(ch().VehicleSelectionPanel));
    EXPECT_FALSE(shown(ch().GarageObj));
}

// The mission copy's vehicles get their path, route and speed when the copy is made, so a start point
// entered in the very frame of Go (before the copy's first frame) sets them going.
TEST_F(MissionSequences, AStartPointEnteredInTheFrameOfGoSetsTheTargetGoing) {
    startMission(7);
    enter(*missionPart("StartPoint"));
    frames(1);
    auto* mover = target().get<kits::SplinePathMover>();
    EXPECT_EQ(mover->path, ch().pathManager);
    EXPECT_TRUE(mover->moving()) << "the helicopter flies";
    ch().MissionFail();
    seconds(2.6);
    ch().Continue();
    frames(1);

    startMission(8);
    enter(*missionPart("StartPoint"));
    frames(1);
    EXPECT_FLOAT_EQ(target().get<kits::CarController>()->topSpeedKmh(), 300) << "the race car drives";
    EXPECT_EQ(target().get<kits::WaypointProgressTracker>()->circuit, ch().waypointCircuit[2]);
}

// The complete routine pays at the panel, 2.5 s after the end, not at the end itself.
TEST_F(MissionSequences, TheRewardIsPaidWithTheCompletePanel) {
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(2.4);
    EXPECT_EQ(store().getInt("Cash", 0), 1000);
    EXPECT_FALSE(shown(ch().MC_Panel));
    seconds(0.15);
    EXPECT_EQ(store().getInt("Cash", 0), 1300);
    EXPECT_TRUE(shown(ch().MC_Panel));
}

// Mission 9 measures the distance but has no 100 m rule: its hunter may be anywhere.
TEST_F(MissionSequences, TheHunterFarAwayDoesNotFailMissionNine) {
    startMission(9);
    frames(1);
    target().transform().setPosition(ch().Player->transform().position() + Vec3(0, 0, 150));
    frames(5);
    EXPECT_TRUE(ch().MissionContinue);
    EXPECT_EQ(text(ch().DistcounterText), "150");
}

// Only the mission car at the end point loses a race or a hunt; the car at other volumes, and other
// bodies at the end point, change nothing.
struct RaceRow {
    const char* name;
    int no;
    bool missionCar;    // false: another body
    const char* where;  // a volume of the mission
};

class RaceVolumes : public MissionSequences, public ::testing::WithParamInterface<RaceRow> {};

TEST_P(RaceVolumes, OnlyTheMissionCarAtTheEndPointFails) {
    const RaceRow& row = GetParam();
    startMission(row.no);
    frames(1);
    if (row.no == 9 && std::string(row.where) != "EndPoint") {
        // Mission 9's copy has no volume besides its end point: one of the mission's own.
        SceneObject& extra = scene->createObject(row.where, &ch().CurrentMission->transform());
        auto& t = extra.add<ActivateTrigger>();
        t.MissionNo = 9;
        t.PickPoint = std::string(row.where) == "PickPoint_1";
        t.StartPoint = std::string(row.where) == "StartPoint";
    }
    SceneObject* volume = missionPart(row.where);
    ASSERT_NE(volume, nullptr);
    SceneObject* body = &target();
    if (!row.missionCar) {
        SceneObject& other = scene->createObject("TrafficCar");
        other.setTag("AI");
        other.add<engine::PhysicsBody>().setKinematic(true);
        body = &other;
    }
    engine::TriggerEvent event;
    event.other = *body;
    event.otherTag = body->tag();
    for (auto* trigger : volume->getAll<ActivateTrigger>()) trigger->onVolumeEnter(event);
    EXPECT_TRUE(ch().MissionContinue);
}

INSTANTIATE_TEST_SUITE_P(Rows, RaceVolumes,
                         ::testing::Values(RaceRow{"RaceCarAtStart", 8, true, "StartPoint"},
                                           RaceRow{"TrafficAtRaceEnd", 8, false, "EndPoint"},
                                           RaceRow{"HunterAtPickPoint", 9, true, "PickPoint_1"},
                                           RaceRow{"HunterAtStartPoint", 9, true, "StartPoint"},
                                           RaceRow{"TrafficAtHuntEnd", 9, false, "EndPoint"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionSequences, GoWithoutATemplateForTheOfferStartsNothing) {
    ch().Missions.resize(4);
    enter("MissionMarker_6");
    seconds(7.1);
    engine::LogCapture log;
    ch().Go();
    EXPECT_FALSE(ch().MissionContinue);
    EXPECT_FALSE(ch().CurrentMission);
    EXPECT_TRUE(shown(ch().MissionAssignPanel)) << "the offer stays, to be left by Continue";
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no mission template for mission 6"));
    ch().Continue();
    EXPECT_TRUE(shown(ch().GamePlay));
    EXPECT_TRUE(bike().controlEnabled);
    EXPECT_FALSE(ch().MAssignOnce);
}

// The respawn's black screen lasts its two seconds.
TEST_F(MissionSequences, TheRespawnsBlackScreenLastsTwoSeconds) {
    waitOutAds();  // a full-screen ad holds the game's clock still
    dropIntoWater();
    seconds(1.95);
    EXPECT_TRUE(shown(ch().blackScreen));
    seconds(0.1);
    EXPECT_FALSE(shown(ch().blackScreen));
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// A marker shown again by Continue around the bike offers nothing until the bike has left it.
class MarkerAroundTheBike : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        extraBuild = [](engine::Scene& s) {
            SceneObject* marker = s.find("MissionMarker_5", true);
            marker->add<engine::BoxCollider>(Vec3(15, 6, 6), Vec3(0, 3, 0)).setTrigger(true);
        };
        build();
        startPlay();
    }
    void leave(SceneObject& volume) {
        engine::TriggerEvent event;
        event.other = bikeCollider();
        event.otherTag = "Player_collider";
        for (auto* trigger : volume.getAll<ActivateTrigger>()) trigger->onVolumeExit(event);
    }
};

TEST_F(MarkerAroundTheBike, FiresOnlyAfterTheBikeHasLeftIt) {
    SceneObject& marker = named("MissionMarker_5");
    startMission(0);
    bike().teleport(marker.transform().position() + Vec3(2, 0.5f, 1), engine::identityRotation());
    frames(2);
    enter(*missionPart("EndPoint"));  // the mission ends with the bike on another's marker
    seconds(2.6);
    ch().Continue();
    frames(3);  // the physics reports the bike inside the shown marker
    enter(marker);
    EXPECT_FALSE(ch().MAssignOnce) << "no offer for a bike that was there before the marker";
    EXPECT_TRUE(shown(ch().GamePlay));
    leave(marker);
    enter(marker);
    EXPECT_TRUE(ch().MAssignOnce) << "ridden into again, the marker offers its mission";
    seconds(2.1);
    EXPECT_EQ(ch().CurrentMissionNo, 5);
}

TEST_F(MarkerAroundTheBike, AMarkerShownAwayFromTheBikeFiresAtOnce) {
    startMission(0);
    enter(*missionPart("EndPoint"));
    seconds(2.6);
    ch().Continue();
    frames(1);
    enter("MissionMarker_5");
    EXPECT_TRUE(ch().MAssignOnce);
}

}  // namespace
}  // namespace game::testing
