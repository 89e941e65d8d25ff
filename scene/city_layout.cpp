/*
 * Lays out a grid of road junctions, each shifted a little by a seeded random offset, and works
 * out where roads and lanes meet them. The constructor fills the junction list once, and the
 * methods after it only read it. Entry and exit points build on armDirection, which builds on
 * neighbour, so lanes follow the slanted road between two shifted junctions.
 */
#include "scene/city_layout.h"

#include <glm/geometric.hpp>
#include <random>

namespace scene {

using engine::Vec3;

// A quarter turn clockwise seen from above: north (0, 0, 1) gives east (1, 0, 0). Any height in
// the heading is dropped.
Vec3 rightOf(const Vec3& heading) {
    return {heading.z, 0, -heading.x};
}

CityLayout::CityLayout(int junctionsX, int junctionsZ, float spacing, std::uint64_t seed)
    : junctionsX_(junctionsX), junctionsZ_(junctionsZ), spacing_(spacing) {
    // A generator of our own, so the city is the same for a seed whatever the game's random draws.
    std::mt19937_64 random(seed);
    const float jitter = spacing * kJitterShareOfSpacing;
    std::uniform_real_distribution<float> offset(-jitter, jitter);
    junctions_.reserve(static_cast<std::size_t>(junctionCount()));
    for (int z = 0; z < junctionsZ_; ++z) {
        for (int x = 0; x < junctionsX_; ++x) {
            // The draw order, x before z and row by row, is part of the result: an extra draw here
            // shifts every later junction for the same seed.
            const float dx = offset(random);
            const float dz = offset(random);
            junctions_.push_back(
                {static_cast<float>(x) * spacing + dx, 0, static_cast<float>(z) * spacing + dz});
        }
    }
}

int CityLayout::neighbour(int junction, int arm) const {
    const int x = junctionX(junction), z = junctionZ(junction);
    switch (arm) {
        case kEast:
            return x + 1 < junctionsX_ ? junctionIndex(x + 1, z) : -1;
        case kNorth:
            return z + 1 < junctionsZ_ ? junctionIndex(x, z + 1) : -1;
        case kWest:
            return x > 0 ? junctionIndex(x - 1, z) : -1;
        case kSouth:
            return z > 0 ? junctionIndex(x, z - 1) : -1;
        default:
            return -1;
    }
}

Vec3 CityLayout::armDirection(int junction, int arm) const {
    const int other = neighbour(junction, arm);
    if (other >= 0) return glm::normalize(this->junction(other) - this->junction(junction));
    // An arm at the city's edge has no neighbour to point at, so it takes the plain grid axis. The
    // rows run east, north, west, south and are picked by arm number.
    static constexpr Vec3 kAxes[kArms] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    return kAxes[arm];
}

Vec3 CityLayout::entryPoint(int junction, int arm, int lane) const {
    const Vec3 out = armDirection(junction, arm);
    // Incoming traffic drives against the arm, hence the right of -out. On an east arm that is the
    // north side, while exitPoint takes the south side.
    return this->junction(junction) + out * kJunctionReach + rightOf(-out) * laneOffset(lane);
}

Vec3 CityLayout::exitPoint(int junction, int arm, int lane) const {
    const Vec3 out = armDirection(junction, arm);
    return this->junction(junction) + out * kJunctionReach + rightOf(out) * laneOffset(lane);
}

}  // namespace scene
