// A rider the script steers rides a bike round a block of the city for two minutes of game time, in the
// traffic of 150 vehicles, the way a player would: on the right-hand lane, turning right at every
// corner. The bike stays on the road, never falls through the world, and comes round the block.
// (Under the asan preset this is also the sanitizers' long run over the whole ride.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "kits/motorbike_controller.h"
#include "scene/city_layout.h"
#include "scene/free_ride.h"
#include "tests/scene/ride_world.h"
#include "traffic/traffic_lane_manager.h"

namespace scene::testing {
namespace {

using engine::Vec3;

// Steers the bike along a closed route of points: it aims at a point a little ahead on the route and
// holds a riding speed, slower into the corners.
class ScriptedRider {
  public:
    ScriptedRider(kits::MotorbikeController& bike, std::vector<Vec3> route) : bike_(bike), route_(std::move(route)) {}

    void ride() {
        const Vec3 at = bike_.transform().position();
        const Vec3 to = route_[next_];
        if (glm::distance(Vec3(at.x, 0, at.z), Vec3(to.x, 0, to.z)) < 7) {
            next_ = (next_ + 1) % route_.size();
            ++corners_;
        }
        const Vec3 aim = route_[next_] - at;
        const Vec3 f = bike_.transform().forward();
        float error = std::atan2(aim.x, aim.z) - std::atan2(f.x, f.z);  // radians, positive to the right
        while (error > 3.14159f) error -= 6.28318f;
        while (error < -3.14159f) error += 6.28318f;
        bike_.steering = std::clamp(error / 0.5f, -1.0f, 1.0f);
        const float wanted = std::abs(error) > 0.35f ? 18.0f : 32.0f;  // km/h
        const float speed = bike_.speedKmh();
        bike_.throttle = speed < wanted ? 1.0f : 0.0f;
        bike_.brake = speed > wanted + 8 ? 0.6f : 0.0f;
    }
    int corners() const { return corners_; }

  private:
    kits::MotorbikeController& bike_;
    std::vector<Vec3> route_;
    std::size_t next_ = 0;
    int corners_ = 0;
};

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

    // The block south-west of the centre, clockwise: east, south, west, north, right turns only; the
    // route keeps to the outer lane on the right.
    const CityLayout& layout = *world.city.layout;
    const int corners[4][2] = {{1, 2}, {2, 2}, {2, 1}, {1, 1}};
    std::vector<Vec3> route;
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = layout.junction(layout.junctionIndex(corners[i][0], corners[i][1]));
        const Vec3 b = layout.junction(layout.junctionIndex(corners[(i + 1) % 4][0], corners[(i + 1) % 4][1]));
        const Vec3 along = glm::normalize(b - a), right = rightOf(along) * CityLayout::kOuterLaneOffset;
        for (float t : {0.15f, 0.5f, 0.85f}) route.push_back(a + (b - a) * t + right);
    }
    const Vec3 start = route.front();
    const Vec3 towards = glm::normalize(route[1] - route[0]);
    bike.teleport(start + Vec3(0, 0.4f, 0), glm::angleAxis(std::atan2(towards.x, towards.z), engine::kUp));

    ScriptedRider rider(bike, route);
    float lowest = 1e9f, farthest = 0;
    const Vec3 centre = (route[0] + route[6]) * 0.5f;
    constexpr int kFrames = 60 * 120;
    for (int f = 0; f < kFrames; ++f) {
        rider.ride();
        scene.runFrame(1.0 / 60);
        const Vec3 p = bike.transform().position();
        ASSERT_TRUE(engine::isFinite(p)) << "frame " << f;
        lowest = std::min(lowest, p.y);
        farthest = std::max(farthest, glm::distance(Vec3(p.x, 0, p.z), Vec3(centre.x, 0, centre.z)));
    }
    EXPECT_GT(lowest, -0.5f) << "never through the road";
    EXPECT_LT(farthest, 90) << "kept to the block's roads";
    EXPECT_GE(rider.corners(), 12) << "round the block at least once";
    EXPECT_EQ(world.freeRide->respawns(), 0) << "never in the water";
    EXPECT_GT(bike.transform().up().y, 0.7f) << "upright at the end";
    EXPECT_GE(world.city.manager->TotalAIVehicles, 140) << "the traffic rode on";
}

}  // namespace
}  // namespace scene::testing
