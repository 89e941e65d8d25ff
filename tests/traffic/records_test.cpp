// What a new record of the traffic holds before anything sets it: the city's builder and the spawner
// fill in only what differs, so these values decide what an unset field means.
#include <gtest/gtest.h>

#include "traffic/traffic_records.h"

namespace traffic {
namespace {

TEST(TrafficRecords, NewRecordsStartOrdinaryEmptyAndClear) {
    const TrafficRoadData road{};
    EXPECT_EQ(road.IntersectionID, -1) << "an ordinary road, not a piece of intersection 0";
    EXPECT_FALSE(road.RoadClosed);
    EXPECT_EQ(road.LaneCount, 0);
    EXPECT_TRUE(road.Lanes.empty());

    const TrafficLaneData lane{};
    EXPECT_EQ(lane.TotalActiveAIVehicles, 0);
    EXPECT_EQ(lane.TotalInactiveAIVehicles, 0);
    EXPECT_EQ(lane.JointLaneCount, 0);
    EXPECT_EQ(lane.RoadID, 0);
    EXPECT_FALSE(lane.WaitForClearIntersection);
    EXPECT_FALSE(lane.DontWaitForThisLane);
    EXPECT_TRUE(lane.ActiveAIVehicles.empty());
    EXPECT_TRUE(lane.JointLanes.empty());

    const AIVehicleLaneData entry(7, 0.25f, 0.5f, 2);
    EXPECT_EQ(entry.VehicleID, 7);
    EXPECT_EQ(entry.VehicleProgress, 0.25f);
    EXPECT_EQ(entry.VehicleSpeed, 0.5f);
    EXPECT_EQ(entry.CalculationMode, 2);
    EXPECT_EQ(entry.TimeUntilNextProgressCheck, 0);
    EXPECT_EQ(entry.TimeUntilNextDistanceCheck, 0);
    EXPECT_EQ(entry.TimeUntilHornCanBeUsedAgain, 0);
    // The vehicle behind reads it: anything else would stop it, or make it honk, behind a vehicle
    // that has not been checked yet.
    EXPECT_EQ(entry.LastBlockageReason, BlockageType::None);

    const VehicleTrafficData vehicle({}, {}, {}, {}, {});
    EXPECT_TRUE(vehicle.IsOnRoad);
    EXPECT_FALSE(vehicle.IsChangingLane);
    EXPECT_FALSE(vehicle.IsAllowedOffRoadMovement);
    EXPECT_EQ(vehicle.Speed, 0);
    EXPECT_EQ(vehicle.LastTargetPosition, engine::Vec3(0));
    EXPECT_EQ(vehicle.LaneChangePositionOffset, engine::Vec3(0));
    EXPECT_EQ(vehicle.TimeSinceLastValidRaycast, 0);

    // Stored as these numbers.
    EXPECT_EQ(static_cast<int>(BlockageType::Player), 0);
    EXPECT_EQ(static_cast<int>(BlockageType::None), 3);
    EXPECT_EQ(static_cast<int>(ActionWhenHit::SmartAIDynamicallyRejoin), 2);
    EXPECT_EQ(static_cast<int>(ActionWhenFar::DisableVehicleObject), 1);
    EXPECT_EQ(static_cast<int>(UpdateModes::PerPhysicsStep), 1);
}

}  // namespace
}  // namespace traffic
