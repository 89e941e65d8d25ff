#include "missions/mission_layout.h"

#include <cstdlib>

#include <glm/geometric.hpp>

#include "city/city_layout.h"

namespace missions {

using namespace city;

using engine::Vec3;

namespace {

constexpr int E = CityLayout::kEast, N = CityLayout::kNorth, W = CityLayout::kWest, S = CityLayout::kSouth;

RoadSpot on(int x, int z, int arm, float along = 0.5f, int lane = -1) {
    return RoadSpot{x, z, arm, along, lane};
}

MissionLayout makeLayout() {
    MissionLayout l;
    // Route 0: two blocks long, round the south-west (mission 3, following the boss's car).
    l.routes.push_back({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}});
    // Route 1: round one block in the south-east (mission 5, the car to ram).
    l.routes.push_back({{5, 1}, {6, 1}, {6, 2}, {5, 2}});
    // Route 2: a long hook in the south-east (mission 8, the race): the car drives the hook while
    // the bike can cut across it.
    l.routes.push_back({{4, 0}, {5, 0}, {6, 0}, {6, 1}, {6, 2}, {5, 2}, {5, 1}, {4, 1}});
    // The helicopter flies north, then east along the top rows (mission 7).
    l.flight = {{0, 5}, {0, 6}, {1, 6}, {2, 6}, {3, 6}, {3, 5}, {4, 5}};

    // On the road to the column 4 bridge: a rider who just holds the throttle crosses the river (the
    // roads of columns 1, 3 and 5 stop at the bank) and rides into mission 4's marker past it.
    l.start = on(4, 2, N, 0.3f, 1);
    l.missions.resize(MissionLayout::kMissions);
    auto& m = l.missions;
    // 0: ride to a place across the centre.
    m[0].marker = on(3, 3, E);
    m[0].endPoint = on(5, 5, N);
    // 1: seven checkpoints through the middle of the city, over both middle bridges.
    m[1].marker = on(2, 3, N);
    // Checkpoints 3, 4, 6 and 7 share their roads with markers 13, 4, 5 and 12: each keeps over a
    // third of the road (at least 26 m, whatever the junctions' jitter) from its marker.
    m[1].pickPoints = {on(2, 4, E), on(3, 4, N), on(3, 5, E, 0.14f), on(4, 5, S, 0.14f),
                       on(4, 4, S), on(4, 3, E), on(5, 3, S, 0.14f)};
    // 2: collect a package, then deliver it.
    m[2].marker = on(3, 2, E);
    m[2].pickPoints = {on(4, 1, N)};
    m[2].endPoint = on(1, 1, N, 0.14f);  // short of marker 3, up the same road
    m[2].destinationHidden = true;
    // 3: follow the boss's car round route 0 to its stop.
    m[3].marker = on(1, 1, N);
    m[3].target = MissionTarget::RouteCar;
    m[3].targetAt = on(1, 1, E, 0.4f, 1);
    m[3].startPoint = on(1, 1, E, 0.12f);
    m[3].endPoint = on(3, 2, W);
    m[3].carInBrakeZone = true;
    // 4: seven checkpoints along the north rows.
    m[4].marker = on(4, 4, N);
    // The sixth keeps over a third of its road from marker 9.
    m[4].pickPoints = {on(4, 5, E), on(5, 5, N),        on(5, 6, W), on(4, 6, W),
                       on(3, 6, S), on(3, 5, W, 0.14f), on(2, 5, S)};
    // 5: ram the car circling a block in the east.
    m[5].marker = on(4, 3, E, 0.86f);  // clear of checkpoint 6 of mission 1 and of Respawn_5
    m[5].target = MissionTarget::RouteCar;
    m[5].targetAt = on(5, 1, E, 0.5f, 1);
    // 6: pick a man up on the west side and take him home.
    m[6].marker = on(2, 2, N);
    m[6].pickPoints = {on(0, 2, N)};
    m[6].endPoint = on(0, 5, E);
    m[6].destinationHidden = true;
    // 7: keep within range of the helicopter to where it lands.
    m[7].marker = on(0, 4, N);
    m[7].target = MissionTarget::Helicopter;
    m[7].startPoint = on(0, 4, N, 0.8f);
    m[7].endPoint = on(4, 5, E, 0.7f);
    // 8: race the car to its destination. The car drives its whole hook round the east (about 400 m);
    // the bike's shortest way, north through the middle of the hook, is about 330 m with three corners:
    // a bike ridden well wins by a few seconds, one ridden badly or the long way round loses.
    m[8].marker = on(4, 0, N);
    m[8].target = MissionTarget::RouteCar;
    m[8].targetAt = on(4, 0, E, 0.4f, 1);
    m[8].startPoint = on(4, 0, E, 0.12f);
    m[8].endPoint = on(6, 2, W);
    // 9: outrun a car that hunts the bike, or escape to the far corner.
    m[9].marker = on(2, 5, E);
    m[9].target = MissionTarget::ChasingCar;
    m[9].targetAt = on(1, 5, E, 0.15f, 1);
    m[9].endPoint = on(6, 0, N);
    // 10-13: deliveries against the clock.
    m[10].marker = on(5, 5, E);
    m[10].endPoint = on(1, 0, E);
    m[11].marker = on(1, 4, E, 0.86f);  // clear of Respawn_2 at the middle of this road
    m[11].endPoint = on(6, 2, N);
    m[11].parkedCar = on(6, 2, N, 0.62f, 1);  // the stolen car, 10 m past the end point
    m[12].marker = on(5, 2, N);
    m[12].endPoint = on(0, 6, E);
    m[12].parkedCar = on(0, 6, E, 0.62f, 1);  // the friend's broken-down car
    m[13].marker = on(3, 5, E);
    m[13].endPoint = on(3, 0, E);
    // 14: cross the river to the gang's hideout on the north bank road, clear of the water.
    m[14].marker = on(2, 1, E);
    m[14].endPoint = on(5, 4, E);
    return l;
}

int armBetween(std::pair<int, int> from, std::pair<int, int> to) {
    if (to.first > from.first) return E;
    if (to.first < from.first) return W;
    return to.second > from.second ? N : S;
}

}  // namespace

const MissionLayout& missionLayout() {
    static const MissionLayout layout = makeLayout();
    return layout;
}

std::vector<std::string> missionPlanErrors(const CityLayout& layout) {
    std::vector<std::string> errors;
    auto inside = [&](int x, int z) {
        return x >= 0 && z >= 0 && x < layout.junctionsX() && z < layout.junctionsZ();
    };
    auto junctionText = [](int x, int z) { return "(" + std::to_string(x) + ", " + std::to_string(z) + ")"; };
    auto checkSpot = [&](const RoadSpot& spot, const std::string& what) {
        if (!inside(spot.x, spot.z) || layout.neighbour(layout.junctionIndex(spot.x, spot.z), spot.arm) < 0) {
            errors.push_back(what + ": no road leaves junction " + junctionText(spot.x, spot.z) + " by arm " +
                             std::to_string(spot.arm));
        }
    };
    auto checkLeg = [&](std::pair<int, int> a, std::pair<int, int> b, const std::string& what) {
        const bool neighbours = std::abs(a.first - b.first) + std::abs(a.second - b.second) == 1;
        if (!neighbours || !inside(a.first, a.second) || !inside(b.first, b.second) ||
            layout.neighbour(layout.junctionIndex(a.first, a.second), armBetween(a, b)) < 0) {
            errors.push_back(what + ": no road from " + junctionText(a.first, a.second) + " to " +
                             junctionText(b.first, b.second));
        }
    };
    const MissionLayout& plan = missionLayout();
    checkSpot(plan.start, "the start");
    for (std::size_t n = 0; n < plan.missions.size(); ++n) {
        const MissionPlan& m = plan.missions[n];
        const std::string name = "mission " + std::to_string(n);
        checkSpot(m.marker, name + " marker");
        for (const RoadSpot& p : m.pickPoints) checkSpot(p, name + " pick point");
        if (m.startPoint) checkSpot(*m.startPoint, name + " start point");
        if (m.endPoint) checkSpot(*m.endPoint, name + " end point");
        if (m.parkedCar) checkSpot(*m.parkedCar, name + " parked car");
        if (m.target == MissionTarget::RouteCar || m.target == MissionTarget::ChasingCar) {
            checkSpot(m.targetAt, name + " car");
        }
    }
    for (std::size_t r = 0; r < plan.routes.size(); ++r) {
        const JunctionLoop& loop = plan.routes[r];
        for (std::size_t i = 0; i < loop.size(); ++i) {
            checkLeg(loop[i], loop[(i + 1) % loop.size()], "route " + std::to_string(r));
        }
    }
    for (std::size_t i = 0; i + 1 < plan.flight.size(); ++i)
        checkLeg(plan.flight[i], plan.flight[i + 1], "flight");
    return errors;
}

Vec3 spotHeading(const CityLayout& layout, const RoadSpot& spot) {
    return layout.armDirection(layout.junctionIndex(spot.x, spot.z), spot.arm);
}

Vec3 spotPosition(const CityLayout& layout, const RoadSpot& spot) {
    const int from = layout.junctionIndex(spot.x, spot.z);
    const Vec3 heading = spotHeading(layout, spot);
    const Vec3 start = layout.junction(from) + heading * CityLayout::kJunctionReach;
    const int to = layout.neighbour(from, spot.arm);
    const Vec3 end = to >= 0 ? layout.junction(to) - heading * CityLayout::kJunctionReach
                             : start + heading * (layout.spacing() - 2 * CityLayout::kJunctionReach);
    Vec3 point = glm::mix(start, end, spot.along);
    if (spot.lane >= 0) point += rightOf(heading) * CityLayout::laneOffset(spot.lane);
    return point;
}

std::vector<Vec3> routeWaypoints(const CityLayout& layout, const JunctionLoop& loop) {
    std::vector<Vec3> points;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const auto from = loop[i];
        const auto to = loop[(i + 1) % loop.size()];
        const int arm = armBetween(from, to);
        points.push_back(layout.exitPoint(layout.junctionIndex(from.first, from.second), arm, 1));
        points.push_back(
            layout.entryPoint(layout.junctionIndex(to.first, to.second), CityLayout::opposite(arm), 1));
    }
    return points;
}

}  // namespace missions
