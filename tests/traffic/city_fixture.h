#pragma once
// A generated city in a scene of its own, and the authored shape of a lane read back from what the
// city stored on it (its cached points and control-point count), for the city's tests.
#include <gtest/gtest.h>

#include <vector>

#include "city/city_builder.h"
#include "engine/core/scene.h"
#include "traffic/bezier.h"
#include "traffic/lane_bezier_handler.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/traffic_records.h"

namespace traffic::testing {

struct CityScene {
    explicit CityScene(const city::CityOptions& options = {}) : city(city::buildCity(scene, options)) {}
    MapTrafficData& map() { return city.manager->TrafficData.front(); }

    engine::Scene scene;
    city::City city;
};

// The lane's curve at t, as the traffic reads it.
inline engine::Vec3 lanePoint(const TrafficLaneData& lane, float t) {
    return lane.Bezier->GetPosition(t);
}

inline std::vector<engine::Vec3> laneSamples(const TrafficLaneData& lane, int count) {
    std::vector<engine::Vec3> points;
    for (int i = 0; i < count; ++i) points.push_back(lanePoint(lane, static_cast<float>(i) / (count - 1)));
    return points;
}

}  // namespace traffic::testing
