#pragma once
// Where the fifteen missions happen in the city: the marker that offers each, its checkpoints or pick-up,
// its start and end points, the routes the mission cars drive and the helicopter's flight, all given as
// places on the city's roads (junction grid coordinates), so they sit on real roads whatever the seed's
// offsets. The plan is made for the ride's city: 7 x 7 junctions with the river between rows 3 and 4,
// crossed by bridges on columns 2 and 4 (the third bridge moves with the seed, so no mission needs it).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace city {
class CityLayout;
}

namespace missions {

// A place on the road leaving junction (x, z) by `arm` (city::CityLayout::Arm), `along` of the way from that
// junction's mouth to the next one's (0..1), on the centre line or on a lane's middle.
struct RoadSpot {
    int x = 0, z = 0;
    int arm = 0;
    float along = 0.5f;  // 0..1
    int lane = -1;       // -1 the centre line; 0 the inner, 1 the outer lane on the right of travel
};

// A closed route through neighbouring junctions, in driving order; the route returns to the first.
using JunctionLoop = std::vector<std::pair<int, int>>;

enum class MissionTarget {
    None,
    RouteCar,    // a car driven round its route (child 0 of the mission)
    ChasingCar,  // a car that chases the bike (child 0)
    Helicopter,  // a helicopter flown along the controller's path (child 0)
};

struct MissionPlan {
    RoadSpot marker;                     // the marker "MissionMarker_N"
    std::vector<RoadSpot> pickPoints;    // "PickPoint_K" in route order: checkpoints, or the pick-up
    std::optional<RoadSpot> startPoint;  // "StartPoint": sets the target moving
    std::optional<RoadSpot> endPoint;    // "EndPoint": the destination
    bool destinationHidden = false;      // the end point sits in child 1, shown by the pick-up (2, 6)
    MissionTarget target = MissionTarget::None;
    RoadSpot targetAt;  // where the target stands at Go (cars on the route's lane)
    // The car stands in a "BrakeZone" volume: once it drives out of it, it keeps to the controller's
    // 80 km/h, a pace the first bike can follow on the long straights.
    bool carInBrakeZone = false;
    // A car standing at the roadside past the end point: the car the instruction sends the player to
    // (11, 12). Only a sight and an icon on the minimap; the mission itself ends in the end point.
    std::optional<RoadSpot> parkedCar;
};

struct MissionLayout {
    static constexpr int kMissions = 15;
    static constexpr int kRoutes = 3;
    static constexpr float kHelicopterHeight = 28;  // metres above the road

    // Where the bike first stands: on a lane heading north, the world's default orientation that the
    // controller spawns bikes in, so play starts along a road.
    RoadSpot start;
    std::vector<MissionPlan> missions;        // by mission number
    std::vector<JunctionLoop> routes;         // waypointCircuit entries 0..2
    std::vector<std::pair<int, int>> flight;  // the helicopter path's junctions, in flying order
};

// The plan of every mission.
const MissionLayout& missionLayout();

// What of the plan is not on this city's roads (a spot on a road that does not exist, a route or
// flight leg between junctions no road joins), one line each; empty when everything is.
std::vector<std::string> missionPlanErrors(const city::CityLayout& layout);

// World position of a road spot (y = 0: the road's plane; the builder lifts it onto the surface).
engine::Vec3 spotPosition(const city::CityLayout& layout, const RoadSpot& spot);
// Unit heading of travel on the spot's road (from its junction along the arm).
engine::Vec3 spotHeading(const city::CityLayout& layout, const RoadSpot& spot);
// The waypoints of a route on its outer right-hand lane: the exit of every junction it leaves and the
// entry of every junction it reaches, in driving order.
std::vector<engine::Vec3> routeWaypoints(const city::CityLayout& layout, const JunctionLoop& loop);

}  // namespace missions
