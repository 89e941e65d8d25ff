// A rider the script steers rides a bike round a block of the city for two minutes of game time, in the
// traffic of 150 vehicles, the way a player would: on the right-hand lane, turning right at every
// corner. The bike stays on the road, never falls through the world, and comes round the block.
// (Under the asan preset this is also the sanitizers' long run over the whole ride.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "city/city_layout.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "kits/motorbike_controller.h"
#include "ride/free_ride.h"
#include "ride/route_rider.h"
#include "tests/ride/ride_world.h"
#include "traffic/traffic_lane_manager.h"

namespace ride::testing {
namespace {

using engine::Vec3;

TEST(ScriptedRide, RoundABlockInTrafficForTwoMinutes) {
    RideOptions options;
    options.trafficVehicles = 150;
    BuiltRide ride(options);
    ASSERT_NE(ride.world, nullptr);
    RideWorld& world = *ride.world;
    engine::Scene& scene = ride.scene;
    scene.runFrame(1.0 / 60);  // play starts: the bike, the traffic
    ASSERT_TRUE(world.bikeControl);
    ASSERT_EQ(world.city.manager->TotalAIVehicles, 150);
    kits::MotorbikeController& bike = *world.bikeControl;

    // The block south-west of the centre, clockwise on the outer lane: right turns only.
    const std::vector<Vec3> route = blockRoute(*world.city.layout, 1, 1);
    const Vec3 start = route.front();
    const Vec3 towards = glm::normalize(route[1] - route[0]);
    bike.teleport(start + Vec3(0, 0.4f, 0), glm::angleAxis(std::atan2(towards.x, towards.z), engine::kUp));

    auto& rider = scene.createObject("Rider").add<RouteRider>();
    rider.bike = world.bikeControl;
    rider.route = route;
    float lowest = 1e9f, farthest = 0;
    const Vec3 centre = (route[0] + route[6]) * 0.5f;
    constexpr int kFrames = 60 * 120;
    for (int f = 0; f < kFrames; ++f) {
        scene.runFrame(1.0 / 60);
        const Vec3 p = bike.transform().position();
        ASSERT_TRUE(engine::isFinite(p)) << "frame " << f;
        lowest = std::min(lowest, p.y);
        farthest = std::max(farthest, glm::distance(Vec3(p.x, 0, p.z), Vec3(centre.x, 0, centre.z)));
    }
    EXPECT_GT(lowest, -0.5f) << "never through the road";
    EXPECT_LT(farthest, 90) << "kept to the block's roads";
    EXPECT_GE(rider.pointsPassed(), 12) << "round the block at least once";
    EXPECT_EQ(world.freeRide->respawns(), 0) << "never in the water";
    EXPECT_GT(bike.transform().up().y, 0.7f) << "upright at the end";
    EXPECT_GE(world.city.manager->TotalAIVehicles, 140) << "the traffic rode on";
    EXPECT_NE(world.river.waterMaterial->textureOffset, engine::Vec2(0, 0)) << "the water moves";
}

// A bike pushed under the ground (here teleported there) falls into the catcher under the world, a
// volume tagged "Respawn" like the river, so the game respawns it on a bank instead of letting it fall
// for ever. (The free ride also watches the bike's height; the game watches only the volumes.)
TEST(ScriptedRide, ABikeUnderTheGroundFallsIntoARespawnVolume) {
    RideOptions options;
    options.trafficVehicles = 0;
    options.freeRide = false;
    BuiltRide ride(options);
    ASSERT_NE(ride.world, nullptr);
    RideWorld& world = *ride.world;
    engine::Scene& scene = ride.scene;
    scene.runFrame(1.0 / 60);
    ASSERT_TRUE(world.bikeControl);
    kits::MotorbikeController& bike = *world.bikeControl;
    std::vector<std::string> entered;
    bike.onVolumeEntered = [&entered](engine::SceneObject& volume) {
        if (volume.hasTag("Respawn")) entered.push_back(volume.name());
    };

    // Under the middle of a block, below the ground and above the catcher.
    const city::CityLayout& layout = *world.city.layout;
    const Vec3 under =
        (layout.junction(layout.junctionIndex(0, 0)) + layout.junction(layout.junctionIndex(1, 1))) * 0.5f;
    bike.teleport(Vec3(under.x, -8, under.z), engine::identityRotation());
    for (int f = 0; f < 60 * 4 && entered.empty(); ++f) scene.runFrame(1.0 / 60);
    ASSERT_EQ(entered, std::vector<std::string>{"FallCatcher"});
}

}  // namespace
}  // namespace ride::testing
