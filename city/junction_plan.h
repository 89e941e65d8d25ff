#pragma once
// The lanes through one junction and how they wait for each other. From each arm's inner lane traffic
// goes straight on or turns left, from its outer lane straight on or right (a lane with neither, at the
// grid's corners and edges, turns the only way it can). All of a junction's lanes form one intersection
// piece, because the manager only weighs the lanes of one piece against each other: a lane marked
// WaitForClearIntersection is entered only while every other lane not marked DontWaitForThisLane is
// empty, an unmarked lane only while no waiting lane is in use, and a DontWaitForThisLane lane at any
// time. So the unmarked lanes are chosen to be a set of lanes that never come near each other, every
// lane that comes near another one waits, and only a lane that comes near no other lane waits for none.
#include <cstdint>
#include <vector>

#include "city/lane_curve.h"

namespace city {

class CityLayout;

enum class Turn { Straight, Left, Right };

struct JunctionLane {
    int fromArm = 0;
    int fromLane = 0;  // 0 inner, 1 outer
    int toArm = 0;
    int toLane = 0;
    Turn turn = Turn::Straight;
    LaneCurve curve;
    bool waitForClear = false;
    bool dontWait = false;
};

// Two lanes of a junction conflict when their centre lines come closer than this anywhere, unless they
// leave from the same lane (those are driven one after another): metres, below the 3.5 m between
// neighbouring lanes so lanes side by side do not conflict, above a car's width.
inline constexpr float kLaneConflictDistance = 3.0f;

// The lanes of one junction with their curves and wait flags. The seed chooses which axis of the
// junction flows unhindered and whether a turn is a quadratic or a cubic curve.
std::vector<JunctionLane> planJunction(const CityLayout& layout, int junction, std::uint64_t seed);

// Whether two lanes' centre lines come within kLaneConflictDistance (lanes from the same lane never do).
bool lanesConflict(const JunctionLane& a, const JunctionLane& b);

}  // namespace city
