#include <gtest/gtest.h>

#include "tests/traffic/handler_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

class HazardLights : public HandlerWorld {
  protected:
    HazardLights() : car(spawn({30, 0, 5}, 90)) { frames(10); }

    // Which light object shows: the lit one, the unlit one, or (wrongly) both or none.
    bool litShown() const { return car.hazardsOn->localPosition() == shownAt; }
    bool unlitShown() const { return car.hazardsOff->localPosition() == shownAt; }

    const Vec3 shownAt{0, 0.6f, -2};  // the unlit object's authored place
    Vehicle car;
};

TEST_F(HazardLights, AVehicleStoppedByAHitBlinksEverySecond) {
    manager->TrafficActionWhenHit = ActionWhenHit::StopBecomePhysical;
    car.handler->DebugBringOffRoad();
    ASSERT_TRUE(litShown());
    ASSERT_FALSE(unlitShown());
    // Sample the shown light every frame for 6 s and count the changes.
    int changes = 0;
    bool lit = litShown();
    for (int i = 0; i < 300; ++i) {
        frames(1);
        EXPECT_NE(litShown(), unlitShown()) << "exactly one light object shows";
        if (litShown() != lit) ++changes;
        lit = litShown();
    }
    // The first flip changes nothing visible (the lights start lit with the blink phase off), so over
    // 6 s of one-second phases the picture changes four or five times.
    EXPECT_GE(changes, 4);
    EXPECT_LE(changes, 5);
    EXPECT_FALSE(car.data->IsOnRoad) << "it stays stopped until the manager resets it";
}

TEST_F(HazardLights, SwitchingThemOffShowsTheUnlitObjectAndEndsTheBlinking) {
    car.handler->SetHazardsActive(true);
    frames(200);
    car.handler->SetHazardsActive(false);
    EXPECT_TRUE(unlitShown());
    EXPECT_FALSE(litShown());
    frames(100);
    EXPECT_TRUE(unlitShown());
    EXPECT_FALSE(car.probe().HazardsCurrentlyActive());
}

TEST_F(HazardLights, ResetTurnsThemOff) {
    car.handler->SetHazardsActive(true);
    car.handler->ResetVehicle();
    EXPECT_FALSE(car.probe().IsHazardsActive());
    EXPECT_TRUE(unlitShown());
}

}  // namespace
}  // namespace traffic::testing
