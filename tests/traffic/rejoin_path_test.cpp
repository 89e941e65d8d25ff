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

// The first road point lies a quarter of the way across the road from its nearest edge, or three
// quarters: the ring of probes starts behind the vehicle, and the mean angle of the probes that found
// ground off the road decides. Heading +X the off-road side (z < 0) is met at 210..330 degrees (three
// quarters), heading -X at 30..150 (a quarter).
TEST_F(Rejoin, TheFirstRoadPointIsAQuarterOrThreeQuartersAcrossByTheVehiclesHeading) {
    for (const auto& [yaw, across] : {std::pair{90.0f, 6.75f}, std::pair{270.0f, 3.25f}}) {
        SCOPED_TRACE(yaw);
        Vehicle car = spawn({10, 0, 3}, yaw);
        car.data->LastTargetPosition = {60, kRideHeight, 5};
        frames(10);
        ASSERT_TRUE(knockOffAndWaitForAPath(car));
        const auto& chain = car.handler->PathData.GeneratedPath;
        ASSERT_GE(chain.size(), 2u);
        EXPECT_NEAR(chain[0].x, 10, 0.5f);
        // The mesh keeps 1.5 m off the road's sides: its edges lie at z = 1.5 and 8.5.
        EXPECT_NEAR(chain[0].z, across, 0.05f);
        scene.destroyNow(*car.object);
    }
}

// Samples after the first of a segment start their road ray at the height of the sample before, not on
// the straight line between the corners: a corner high above the road puts that line out of reach of
// the 50 m rays and of the 50 m sample.
TEST_F(Rejoin, LaterSamplesOfASegmentStartFromThePreviousSamplesHeight) {
    Vehicle car = spawn({10, 0, 3}, 90);
    frames(10);
    engine::NavPath path;
    path.status = engine::NavPathStatus::Complete;
    path.corners = {{10, 0, 5}, {90, 240, 5}};
    std::vector<Vec3> samples;
    engine::LogCapture log;
    car.probe().SampleAlongPath(path, samples);
    frames(20);
    ASSERT_EQ(samples.size(), 13u);  // ceil(253 / 20)
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "Failed to SamplePosition D:"));
    for (const Vec3& p : samples) EXPECT_NEAR(p.y, 0, 0.5f) << p.x << " " << p.z;
}

// Following steers only along a complete path, and a path without a corner beyond its start leaves
// nothing to steer at: the vehicle goes back to the rails.
TEST_F(Rejoin, OnlyACompletePathWithTwoCornersIsSteeredAlong) {
    const struct {
        const char* what;
        engine::NavPathStatus status;
        int corners;
        bool steers;
    } rows[] = {{"complete", engine::NavPathStatus::Complete, 2, true},
                {"partial", engine::NavPathStatus::Partial, 2, false},
                {"invalid", engine::NavPathStatus::Invalid, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Vehicle car = spawn({20, 0, 3}, 90);
        frames(10);
        car.handler->DebugBringOffRoad();
        AICarVehicleData& path = car.handler->PathData;
        path.GeneratedPath = {{40, 0, 5}, {60, 0, 5}};
        path.HasPathGenerated = true;
        path.Path = engine::NavPath{{{20, 0, 3}, {40, 0, 5}}, row.status};
        path.CornerId = 1;
        car.handler->Inputs = {};
        car.handler->UpdateAIInputs();
        EXPECT_EQ(car.handler->Inputs.InputAcceleration != 0, row.steers);
        EXPECT_FALSE(path.HasReachedDestination);
        scene.destroyNow(*car.object);
    }

    // The next road point's path from where the vehicle stands, on it, has a single corner.
    Vehicle car = spawn({40, 0, 5}, 90);
    frames(10);
    car.handler->DebugBringOffRoad();
    AICarVehicleData& path = car.handler->PathData;
    path.GeneratedPath = {car.object->transform().position() - Vec3(0, kRideHeight, 0), {60, 0, 5}};
    path.HasPathGenerated = true;
    car.handler->UpdateAIInputs();
    ASSERT_TRUE(path.Path.has_value());
    ASSERT_LT(path.Path->corners.size(), 2u) << "the mesh's path between one point and itself";
    EXPECT_TRUE(path.HasReachedDestination);
    car.handler->UpdateAIInputs();
    EXPECT_TRUE(car.data->IsOnRoad);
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
