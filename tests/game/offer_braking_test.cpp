// A marker brings the bike to a stop while its offer holds the controls, and only then.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/offered_mission.h"
#include "tests/game/game_world.h"

namespace game::testing {
namespace {

class OfferBraking : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        extraBuild = [](engine::Scene& s) {
            for (int no = 0; no < kMissions; ++no) {
                SceneObject* marker = s.find("MissionMarker_" + std::to_string(no), true);
                marker->add<OfferedMission>().missionNo = no;
            }
        };
        build();
        startPlay();
    }
    // The bike's collider entering a marker, as the physics reports it to the marker's parts.
    void enterMarker(int no) {
        SceneObject& marker = named("MissionMarker_" + std::to_string(no));
        engine::TriggerEvent event;
        event.other = bikeCollider();
        event.otherTag = "Player_collider";
        marker.get<OfferedMission>()->onVolumeEnter(event);
        enter(marker);
    }
    float groundSpeed() {
        const Vec3 v = bike().body()->velocity();
        return glm::length(Vec3(v.x, 0, v.z));
    }
    void rollAt(float mps) { bike().body()->setVelocity(ch().Player->transform().forward() * mps); }
};

TEST_F(OfferBraking, TheOfferedMarkerStopsTheBikeAtAboutFullBrakingUntilGo) {
    rollAt(15);
    frames(1);
    enterMarker(3);
    ASSERT_FALSE(bike().controlEnabled);
    seconds(0.5);
    EXPECT_LT(groundSpeed(), 15 - 0.5f * OfferedMission::kStopMps2 + 0.5f);
    seconds(1.5);
    EXPECT_LT(groundSpeed(), 0.3f) << "standing before the panel opens";
    seconds(5.2);
    ch().Go();
    ASSERT_TRUE(bike().controlEnabled);
    rollAt(10);
    seconds(0.5);
    EXPECT_GT(groundSpeed(), 10 - 0.5f * OfferedMission::kStopMps2 + 1)
        << "no offer brakes the running mission";
}

TEST_F(OfferBraking, OnlyTheMarkerWhoseOfferHoldsTheControlsBrakes) {
    enterMarker(3);
    seconds(7.1);
    ch().Continue();  // the offer is left: the controls are back, nothing brakes
    rollAt(10);
    seconds(0.5);
    EXPECT_GT(groundSpeed(), 6);
    // The controls off for another reason (the end of a mission) with no offer pending: no braking.
    bike().controlEnabled = false;
    rollAt(10);
    seconds(0.5);
    EXPECT_GT(groundSpeed(), 6);
}

}  // namespace
}  // namespace game::testing
