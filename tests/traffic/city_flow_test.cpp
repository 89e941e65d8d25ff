// The generated city with its traffic running: vehicles pass junction after junction and none is left
// waiting for good, so the junctions' wait flags never lock traffic up.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "tests/traffic/city_fixture.h"
#include "tests/traffic/rails_fixture.h"

namespace traffic::testing {
namespace {

struct FlowCase {
    int grid;
    int vehicles;
    bool monitorInTheCity;  // beside a road, where near traffic looks ahead into joined lanes
};

std::string describe(const FlowCase& c) {
    return "Grid" + std::to_string(c.grid) + "Vehicles" + std::to_string(c.vehicles) +
           (c.monitorInTheCity ? "Near" : "Far");
}

void PrintTo(const FlowCase& c, std::ostream* out) {
    *out << describe(c);
}

class CityFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(CityFlow, EveryVehicleKeepsPassingJunctions) {
    const FlowCase c = GetParam();
    engine::SoundMixer::useNullBackend();
    engine::Random::seed(3);
    city::CityOptions options;
    options.junctionsX = options.junctionsZ = c.grid;
    options.buildNavigation = false;
    CityScene city(options);
    TrafficLaneManager& manager = *city.city.manager;
    manager.SetActiveMap(0);
    // A point standing in a lane would hold the traffic behind it for good, as a bike would.
    const city::CityLayout& layout = *city.city.layout;
    const engine::Vec3 roadMiddle =
        (layout.junction(layout.junctionIndex(1, 1)) + layout.junction(layout.junctionIndex(2, 1))) * 0.5f;
    engine::Transform& monitor = city.city.monitoredPoint->transform();
    monitor.setPosition(c.monitorInTheCity ? roadMiddle + engine::Vec3(0, 0, 15)
                                           : engine::Vec3(-5000, 0, -5000));
    manager.AddMonitoredTransform(monitor);
    for (int attempt = 0; attempt < 5000 && manager.TotalAIVehicles < c.vehicles; ++attempt) {
        manager.SpawnRandomTrafficVehicle(-1, -1);
    }
    ASSERT_EQ(manager.TotalAIVehicles, c.vehicles);

    std::map<int, std::set<int>> roadsVisited;
    for (int second = 0; second < 90; ++second) {
        for (int frame = 0; frame < 60; ++frame) city.scene.runFrame(1.0 / 60);
        // The lane walks skip lanes and roads by these counts: a wrong one would strand vehicles.
        ASSERT_EQ(TrafficLaneManagerProbe::CountsDisagreeWithLanes(manager), "")
            << "after " << second << " s";
        for (int r = 0; r < city.map().RoadCount; ++r) {
            for (const TrafficLaneData& lane : city.map().RoadData[static_cast<std::size_t>(r)].Lanes) {
                for (const AIVehicleLaneData& e : lane.ActiveAIVehicles) roadsVisited[e.VehicleID].insert(r);
            }
        }
    }
    ASSERT_EQ(roadsVisited.size(), static_cast<std::size_t>(c.vehicles));
    for (const auto& [id, roads] : roadsVisited) {
        // 90 s at up to 15 m/s is some 16 lanes of 80 m or less; a vehicle that waited for good saw few.
        EXPECT_GE(roads.size(), 6u) << "vehicle " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, CityFlow,
                         ::testing::Values(FlowCase{4, 60, true}, FlowCase{4, 60, false},
                                           FlowCase{7, 150, true}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return describe(info.param); });

}  // namespace
}  // namespace traffic::testing
