/*
 * Places the junctions and answers questions about them: who neighbours whom, which way an arm
 * points and where lanes meet a mouth. Positions are drawn once in the constructor and then stay
 * fixed. The river changes only what neighbour() reports; armDirection() builds on that, and the
 * entry and exit points build on armDirection().
 */
#include "city/city_layout.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <random>

#include "engine/core/random_draw.h"

namespace city {

using engine::Vec3;

// Heading north (0, 0, 1) gives east (1, 0, 0); the length is kept.
Vec3 rightOf(const Vec3& heading) {
    return {heading.z, 0, -heading.x};
}

float yawDegreesOf(const Vec3& heading) {
    return glm::degrees(std::atan2(heading.x, heading.z));
}

CityLayout::CityLayout(int junctionsX, int junctionsZ, float spacing, std::uint64_t seed)
    : junctionsX_(junctionsX), junctionsZ_(junctionsZ), spacing_(spacing) {
    // A generator of our own, so the city is the same for a seed whatever the game's random draws.
    std::mt19937_64 random(seed);
    const float jitter = spacing * kJitterShareOfSpacing;
    junctions_.reserve(static_cast<std::size_t>(junctionCount()));
    // Rows outside, columns inside: the push order must match junctionIndex(), z * junctionsX + x.
    for (int z = 0; z < junctionsZ_; ++z) {
        for (int x = 0; x < junctionsX_; ++x) {
            const float dx = engine::drawReal(random, -jitter, jitter);
            const float dz = engine::drawReal(random, -jitter, jitter);
            junctions_.push_back(
                {static_cast<float>(x) * spacing + dx, 0, static_cast<float>(z) * spacing + dz});
        }
    }
}

std::optional<const char*> CityLayout::riverError(const River& river, int junctionsX, int junctionsZ,
                                                  float spacing) {
    if (river.southRow < 0 || river.southRow + 1 >= junctionsZ)
        return "the river's rows lie outside the grid";
    if (river.bridgeColumns.empty()) return "a river needs at least one bridge";
    for (int column : river.bridgeColumns) {
        if (column < 0 || column >= junctionsX) return "a bridge stands on a column outside the grid";
    }
    // Both banks keep a road along them, a pavement and room for the junctions' jitter.
    const float room = spacing - 2 * (kRoadHalfWidth + spacing * kJitterShareOfSpacing + 4);
    // At a spacing of 100 the room is 100 - 2 * (7 + 3 + 4) = 72 metres; at 40 it is 15.6, so the
    // default width of 40 is refused there.
    if (!(river.width > 1 && river.width <= room))
        return "the river is wider than the gap between its banks' roads";
    return std::nullopt;
}

bool CityLayout::isBridge(int x, int z) const {
    if (!river_ || z != river_->southRow) return false;
    return std::find(river_->bridgeColumns.begin(), river_->bridgeColumns.end(), x) !=
           river_->bridgeColumns.end();
}

float CityLayout::riverMiddleZ() const {
    return (static_cast<float>(river_->southRow) + 0.5f) * spacing_;
}

int CityLayout::neighbour(int junction, int arm) const {
    const int x = junctionX(junction), z = junctionZ(junction);
    switch (arm) {
        case kEast:
            return x + 1 < junctionsX_ ? junctionIndex(x + 1, z) : -1;
        case kNorth:
            if (river_ && z == river_->southRow && !isBridge(x, z)) return -1;
            return z + 1 < junctionsZ_ ? junctionIndex(x, z + 1) : -1;
        case kWest:
            return x > 0 ? junctionIndex(x - 1, z) : -1;
        case kSouth:
            // Bridges are looked up by the south bank's row, hence z - 1. Both banks thus agree on
            // whether the road exists.
            if (river_ && z == river_->southRow + 1 && !isBridge(x, z - 1)) return -1;
            return z > 0 ? junctionIndex(x, z - 1) : -1;
        default:
            return -1;
    }
}

Vec3 CityLayout::armDirection(int junction, int arm) const {
    const int other = neighbour(junction, arm);
    if (other >= 0) return glm::normalize(this->junction(other) - this->junction(junction));
    // Reached only when there is no neighbour. The arm must be 0 to 3, as it indexes the table
    // directly.
    static constexpr Vec3 kAxes[kArms] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    return kAxes[arm];
}

Vec3 CityLayout::entryPoint(int junction, int arm, int lane) const {
    const Vec3 out = armDirection(junction, arm);
    // Incoming traffic heads along -out, so its right side is taken from that. On an exact east
    // arm the inner lane enters at (10, 0, 1.75) from the centre and leaves at (10, 0, -1.75).
    return this->junction(junction) + out * kJunctionReach + rightOf(-out) * laneOffset(lane);
}

Vec3 CityLayout::exitPoint(int junction, int arm, int lane) const {
    const Vec3 out = armDirection(junction, arm);
    return this->junction(junction) + out * kJunctionReach + rightOf(out) * laneOffset(lane);
}

}  // namespace city
