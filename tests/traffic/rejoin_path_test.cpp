#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/traffic/handler_fixture.h"

namespace traffic::testing {
namespace {

using engine::Vec3;

// Vehicles under the rejoining traffic setting on the L-shaped road.
class Rejoin : public HandlerWorld {
  protected:
    Rejoin() { manager->TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin; }

    static bool onRoad(const Vec3& p) {
        return p.x >= -0.1f && p.x <= 100.1f && p.z >= -0.1f && p.z <= 100.1f &&
               (p.z <= 10.1f || p.x >= 89.9f);
    }
    // Knocks the vehicle off its lane and runs frames until its first rejoin chain is published.
    bool knockOffAndWaitForAPath(Vehicle& v, int limit = 1500) {
        v.handler->DebugBringOffRoad();
        return framesUntil(limit, [&] { return v.handler->PathData.HasPathGenerated; });
    }
    float distanceToSlot(const Vehicle& v) const {
        const Vec3 p = v.object->transform().position();
        const Vec3 slot = v.data->LastTargetPosition;
        return std::hypot(p.x - slot.x, p.z - slot.z);
    }
};

TEST_F(Rejoin, AStraightPathIsSampledEveryTwentyMetresAtMostAndEndsUnderTheSlot) {
    Vehicle car = spawn({10, 0, 3}, 90);
    car.data->LastTargetPosition = {60, kRideHeight, 5};
    frames(10);
    ASSERT_TRUE(knockOffAndWaitForAPath(car));
    const auto& chain = car.handler->PathData.GeneratedPath;
    for (const Vec3& p : chain) {
        SCOPED_TRACE(::testing::Message() << p.x << " " << p.y << " " << p.z);
        EXPECT_TRUE(onRoad(p));
    }
    // About 50 m: three samples 16.7 m apart, one road point each, then the point under the slot.
    ASSERT_EQ(chain.size(), 4u);
    for (std::size_t i = 0; i + 1 < 3; ++i) EXPECT_NEAR(chain[i + 1].x - chain[i].x, 50.0f / 3, 1.0f) << i;
    EXPECT_NEAR(chain.back().x, 60, 1e-3f);
    EXPECT_NEAR(chain.back().y, 0, 1e-3f);
    EXPECT_NEAR(chain.back().z, 5, 1e-3f);
}

TEST_F(Rejoin, AHitVehicleWaitsTwoSecondsThenDrivesAPathRoundTheCorner) {
    Vehicle car = spawn({20, 0, 3}, 90);
    car.data->LastTargetPosition = {95, kRideHeight, 60};  // its slot has moved on round the corner
    frames(10);
    car.handler->onContactBegin(contactAt(8, true));
    EXPECT_FALSE(car.data->IsOnRoad);
    EXPECT_FALSE(car.body->isKinematic());
    EXPECT_FALSE(car.probe().IsHazardsActive()) << "a rejoining vehicle does not blink";

    frames(95);  // 1.9 s: no path yet, but it already looks around on the demands it has (none)
    EXPECT_FALSE(car.handler->PathData.HasPathGenerated);
    EXPECT_TRUE(car.handler->PathData.GeneratedPath.empty());
    EXPECT_EQ(car.probe().RaycastHitDistance().size(), 4u);
    EXPECT_EQ(car.handler->Inputs.InputAcceleration, 0);

    ASSERT_TRUE(framesUntil(1500, [&] { return car.handler->PathData.HasPathGenerated; }));
    const auto& chain = car.handler->PathData.GeneratedPath;
    int alongX = 0, alongZ = 0;
    for (const Vec3& p : chain) {
        SCOPED_TRACE(::testing::Message() << p.x << " " << p.y << " " << p.z);
        ASSERT_TRUE(onRoad(p));
        alongX += p.x < 90 && p.z < 10;
        alongZ += p.x > 90 && p.z > 10;
    }
    EXPECT_GE(alongX, 2);
    EXPECT_GE(alongZ, 2);
    EXPECT_NEAR(chain.back().x, 95, 1e-3f);
    EXPECT_NEAR(chain.back().z, 60, 1e-3f);

    const float before = distanceToSlot(car);
    frames(100);
    EXPECT_LT(distanceToSlot(car), before - 10) << "drives towards its slot";
    EXPECT_FALSE(car.data->IsOnRoad);
}

TEST_F(Rejoin, ReturnsToTheRailsWhenNoPathCanBeComputedAndRejoinsOnTheNextTrip) {
    Vehicle car = spawn({20, 0, 3}, 90);
    car.data->LastTargetPosition = {60, kRideHeight, 5};
    frames(10);
    ASSERT_TRUE(knockOffAndWaitForAPath(car));

    // Thrown far off the road: the vehicle itself can no longer be put on the navigation mesh.
    car.object->transform().setPosition({-140, kRideHeight - 0.1f, -140});
    ASSERT_TRUE(framesUntil(1500, [&] { return car.data->IsOnRoad; }));
    EXPECT_TRUE(car.body->isKinematic());
    EXPECT_FALSE(car.wheels[0]->enabled());
    EXPECT_FALSE(car.handler->PathData.HasPathGenerated);
    EXPECT_FLOAT_EQ(car.probe().TimeSinceLastImpact(), 0.1f);

    // The lane movement puts it back on its lane; a hit right away counts and takes it off again.
    car.object->transform().setPosition(car.data->LastTargetPosition);
    frames(1);
    car.handler->DebugBringOffRoad();
    EXPECT_FALSE(car.data->IsOnRoad);
    car.data->LastTargetPosition = {80, kRideHeight, 5};  // its slot moves on meanwhile
    ASSERT_TRUE(framesUntil(1500, [&] { return car.handler->PathData.HasPathGenerated; }));
    EXPECT_FALSE(car.handler->PathData.HasReachedDestination) << "a new chain is a new trip";
    frames(10);
    EXPECT_FALSE(car.data->IsOnRoad) << "follows the new chain instead of ending at once";
    ASSERT_TRUE(car.handler->PathData.Path.has_value());
    EXPECT_EQ(car.handler->PathData.CornerId, 1);
}

// A chain belongs to the knock that asked for it: one finished after a later knock, or after the
// vehicle went back to the rails, is never driven. Each knock waits its own two seconds and then heads
// for the slot as it is by then.
TEST_F(Rejoin, AChainFromAnEarlierKnockIsNeverFollowedAfterALaterOne) {
    Vehicle car = spawn({20, 0, 3}, 90);
    car.data->LastTargetPosition = {60, kRideHeight, 5};
    frames(10);
    ASSERT_TRUE(knockOffAndWaitForAPath(car));
    AICarVehicleData& path = car.handler->PathData;

    // Knocked again while following (a weapon): the chain it drives is dropped at once.
    car.data->LastTargetPosition = {95, kRideHeight, 40};
    car.handler->OnWeaponAttack(1);
    EXPECT_FALSE(path.HasPathGenerated);
    EXPECT_FALSE(path.Path.has_value());
    frames(95);  // 1.9 s: the runs of the first knock end meanwhile, and none of them counts
    EXPECT_FALSE(path.HasPathGenerated);
    ASSERT_TRUE(framesUntil(1500, [&] { return path.HasPathGenerated; }));
    EXPECT_NEAR(path.GeneratedPath.back().x, 95, 1e-3f);
    EXPECT_NEAR(path.GeneratedPath.back().z, 40, 1e-3f);

    // Back on the rails (its road point could not be put on the mesh) while the next run is going.
    path.HasReachedDestination = true;
    ASSERT_TRUE(framesUntil(5, [&] { return car.data->IsOnRoad; }));
    car.object->transform().setPosition({30, kRideHeight, 5});
    frames(400);  // long enough for that run to have come to its end
    EXPECT_FALSE(path.HasPathGenerated) << "a run of an old trip publishes nothing";

    // The next hit waits its two seconds before it drives anywhere.
    car.data->LastTargetPosition = {70, kRideHeight, 5};
    car.handler->DebugBringOffRoad();
    ASSERT_FALSE(car.data->IsOnRoad);
    frames(95);
    EXPECT_FALSE(path.HasPathGenerated);
    EXPECT_FALSE(path.Path.has_value());
    EXPECT_EQ(car.handler->Inputs.InputAcceleration, 0);
    ASSERT_TRUE(framesUntil(1500, [&] { return path.HasPathGenerated; }));
    EXPECT_NEAR(path.GeneratedPath.back().x, 70, 1e-3f);
    EXPECT_NEAR(path.GeneratedPath.back().z, 5, 1e-3f);
}

TEST_F(Rejoin, AnEmptyChainReturnsToTheRailsOnTheNextTick) {
    Vehicle car = spawn({20, 0, 3}, 90);
    frames(10);
    car.handler->DebugBringOffRoad();
    car.handler->SetHazardsActive(true);
    AICarVehicleData& path = car.handler->PathData;
    path.HasPathGenerated = true;  // as a run that found no road point and no final point publishes
    path.GeneratedPath.clear();
    path.Path.reset();
    car.handler->UpdateAIInputs();
    EXPECT_TRUE(path.HasReachedDestination);
    EXPECT_FALSE(car.data->IsOnRoad);
    car.handler->UpdateAIInputs();
    EXPECT_TRUE(car.data->IsOnRoad);
    EXPECT_TRUE(car.body->isKinematic());
    EXPECT_FALSE(car.probe().IsHazardsActive());
    EXPECT_FALSE(car.wheels[2]->enabled());
}

TEST_F(Rejoin, ARunThatCannotReachTheSlotLeavesTheVehiclePhysical) {
    Vehicle car = spawn({20, 0, 3}, 90);
    car.data->LastTargetPosition = {-140, kRideHeight, -140};  // nowhere near the mesh
    frames(10);
    car.handler->DebugBringOffRoad();
    frames(400);
    EXPECT_FALSE(car.handler->PathData.HasPathGenerated);
    EXPECT_FALSE(car.data->IsOnRoad);
    EXPECT_FALSE(car.body->isKinematic());
}

TEST_F(Rejoin, WhenNoProbeFindsGroundOffTheMeshTheChainIsJustTheFinalPoint) {
    // The drivable surface ends where the navigation mesh does and there is nothing beside it, so no
    // ring probe finds off-mesh ground: there is no direction across the road and no road point.
    scene.destroyNow(*scene.find("Ground"));
    scene.destroyNow(*scene.find("Road"));
    engine::SceneObject& road = scene.createObject("Road");
    road.setLayer(engine::Layers::kRoad);
    road.transform().setPosition({50, -0.5f, 5});
    road.add<engine::BoxCollider>(Vec3(100, 1, 8));
    Vehicle car = spawn({10, 0, 3}, 90);
    car.data->LastTargetPosition = {60, kRideHeight, 5};
    frames(10);
    engine::LogCapture log;
    ASSERT_TRUE(knockOffAndWaitForAPath(car));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Failed to hit ground alignment raycast!"));
    const auto& chain = car.handler->PathData.GeneratedPath;
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_NEAR(chain[0].x, 60, 1e-3f);
    EXPECT_NEAR(chain[0].z, 5, 1e-3f);
}

}  // namespace
}  // namespace traffic::testing
