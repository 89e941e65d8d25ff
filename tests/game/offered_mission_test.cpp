// The mission offer: the marker that opened the assignment panel brakes the bike to a stop while the
// offer holds the controls, and the controller, not the process, remembers which marker that was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/console.h"
#include "game/offered_mission.h"
#include "scene/game_commands.h"
#include "tests/game/game_world.h"

namespace game::testing {
namespace {

constexpr float kStartMps = 15;  // the bike's speed when it reaches the marker

class OfferedMissions : public GameWorld {
  protected:
    // A fresh scene in play, with an OfferedMission on each of the given markers.
    void ride(const std::vector<int>& braking) {
        build();
        startPlay();
        for (int no : braking) named(marker(no)).add<OfferedMission>().missionNo = no;
    }
    static std::string marker(int no) { return "MissionMarker_" + std::to_string(no); }

    // The bike reaches marker `no` at kStartMps: its OfferedMission sees the contact before its trigger,
    // as on the markers the game builds.
    void offer(int no) {
        rideForward();
        engine::TriggerEvent event;
        event.other = bikeCollider();
        event.otherTag = "Player_collider";
        for (auto* part : named(marker(no)).getAll<OfferedMission>()) part->onVolumeEnter(event);
        enter(marker(no));
    }
    void rideForward() { bike().body()->setVelocity(bike().transform().forward() * kStartMps); }
    float groundSpeed() {
        const Vec3 v = bike().body()->velocity();
        return std::hypot(v.x, v.z);
    }
    // Ground speed one second after the offer at marker 3, with OfferedMission on the given markers.
    float speedASecondAfterOffer(const std::vector<int>& braking) {
        ride(braking);
        offer(3);
        seconds(1);
        return groundSpeed();
    }
    std::string missionAnswer() {
        engine::Console console;
        scene::addGameCommands(console);
        return console.execute("mission").value_or("<no answer>");
    }
};

TEST_F(OfferedMissions, OnlyTheMarkerThatOpenedThePanelBrakesAtNineMetresASecondSquared) {
    const float coasting = speedASecondAfterOffer({});
    ASSERT_GT(coasting, kStartMps - OfferedMission::kStopMps2 + 2) << "without the brake the bike rolls on";
    struct Row {
        const char* name;
        std::vector<int> braking;
        float drop;  // metres a second taken off the coasting speed in the second after the offer
    };
    const Row rows[] = {
        {"the offering marker brakes", {3}, OfferedMission::kStopMps2},
        {"one brake, however many markers carry one", {3, 5}, OfferedMission::kStopMps2},
        {"another marker's part does not brake", {5}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(coasting - speedASecondAfterOffer(row.braking), row.drop, 0.5f);
    }
}

TEST_F(OfferedMissions, TheBikeStopsAtTheMarkerWhileThePanelIsOpenAndRidesOnAfterGo) {
    ride({3});
    offer(3);
    EXPECT_EQ(missionAnswer(), "3 pending");
    seconds(2.5);
    EXPECT_EQ(missionAnswer(), "3 offered");
    EXPECT_LT(groundSpeed(), 0.05f) << "stopped in under two seconds from " << kStartMps << " m/s";
    seconds(5);
    ch().Go();
    frames(1);
    rideForward();
    frames(30);
    EXPECT_GT(groundSpeed(), kStartMps - 2) << "the brake lets go once the mission runs";
}

TEST_F(OfferedMissions, AReloadedSceneRemembersNoMarker) {
    ride({3});
    offer(3);
    ASSERT_EQ(ch().offeredMissionNo, 3);

    scene->load();
    frames(1);
    named(marker(3)).add<OfferedMission>().missionNo = 3;
    EXPECT_EQ(ch().offeredMissionNo, -1);
    EXPECT_EQ(missionAnswer(), "none");
    startPlay();
    // The panel opened without a marker's contact (the controller called directly): no marker is
    // remembered, so none brakes.
    rideForward();
    ch().ActiveMissionAssignPanel(3);
    seconds(1);
    EXPECT_GT(groundSpeed(), kStartMps - OfferedMission::kStopMps2 + 2);
}

}  // namespace
}  // namespace game::testing
