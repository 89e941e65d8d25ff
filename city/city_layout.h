#pragma once
// Where the city's junctions are and where its lanes meet them. The city is a grid of junctions joined
// by straight two-way roads of two lanes each way (right-hand traffic). Every junction has up to four
// arms; each arm's mouth lies kJunctionReach from the junction's centre, where the road lanes end and
// the junction's own lanes begin. Junctions are shifted a little off the grid, by the seed.
//
// A river may run east to west between two rows of junctions: the roads across it stay only where a
// bridge carries them, so the junctions on its banks lose that arm (as a junction on the grid's edge
// does) and the lane network, the road surfaces and the navigation mesh follow by themselves.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/types.h"

namespace city {

// Horizontal direction to the right of a heading (Y up, positive turns clockwise seen from above).
engine::Vec3 rightOf(const engine::Vec3& heading);
// Yaw in degrees about Y that turns the world's forward (+Z) to a horizontal heading (+90: east, +X).
float yawDegreesOf(const engine::Vec3& heading);

class CityLayout {
  public:
    static constexpr int kMinJunctions = 2;  // per side: a smaller grid has lanes that lead nowhere
    static constexpr int kMaxJunctions =
        160;  // per side (158 x 158 holds 100,000 vehicles at the big city's density)
    static constexpr float kMinSpacing = 40;  // metres: room for two junctions and a road between
    static constexpr float kMaxSpacing = 1000;
    static constexpr float kLaneWidth = 3.5f;                     // metres
    static constexpr float kInnerLaneOffset = kLaneWidth / 2;     // metres from the road's centre line
    static constexpr float kOuterLaneOffset = kLaneWidth * 1.5f;  // metres
    static constexpr float kRoadHalfWidth = kLaneWidth * 2;       // metres: two lanes each way
    static constexpr float kJunctionReach = 10;            // metres from a junction's centre to its mouths
    static constexpr float kJitterShareOfSpacing = 0.03f;  // how far a junction may sit off the grid

    enum Arm : int { kEast = 0, kNorth = 1, kWest = 2, kSouth = 3 };
    static constexpr int kArms = 4;
    static int opposite(int arm) { return (arm + 2) % kArms; }

    struct River {
        int southRow = 0;                // junction row on the south bank; the row above is the north bank
        std::vector<int> bridgeColumns;  // junction columns whose road crosses the river
        float width = 40;                // metres of water from bank to bank, centred between the rows
    };

    // Sizes are checked by the caller (CityOptions); seed picks the offsets off the grid.
    CityLayout(int junctionsX, int junctionsZ, float spacing, std::uint64_t seed);

    int junctionsX() const { return junctionsX_; }
    int junctionsZ() const { return junctionsZ_; }
    float spacing() const { return spacing_; }
    int junctionCount() const { return junctionsX_ * junctionsZ_; }
    int junctionIndex(int x, int z) const { return z * junctionsX_ + x; }
    int junctionX(int junction) const { return junction % junctionsX_; }
    int junctionZ(int junction) const { return junction / junctionsX_; }
    const engine::Vec3& junction(int junction) const {
        return junctions_[static_cast<std::size_t>(junction)];
    }

    // Puts a river between rows southRow and southRow + 1. The caller checks it (riverError): the rows
    // inside the grid, the bridges on columns of the grid, the water narrower than the gap between the
    // two rows' roads.
    void setRiver(River river) { river_ = std::move(river); }
    const std::optional<River>& river() const { return river_; }
    // Why the river cannot be put in a layout of these sizes, or nothing when it can (the seed's offsets
    // are bounded by kJitterShareOfSpacing, so no layout need be made to tell).
    static std::optional<const char*> riverError(const River& river, int junctionsX, int junctionsZ,
                                                 float spacing);
    // Whether the road between junction column x's rows z and z + 1 crosses the river on a bridge.
    bool isBridge(int x, int z) const;
    // Nominal z of the river's middle and its banks (metres); only with a river.
    float riverMiddleZ() const;
    float riverSouthBankZ() const { return riverMiddleZ() - river_->width / 2; }
    float riverNorthBankZ() const { return riverMiddleZ() + river_->width / 2; }

    // The junction at the far end of an arm, or -1 when the arm leads off the grid or across the river
    // where no bridge is.
    int neighbour(int junction, int arm) const;
    // Unit horizontal direction from the junction's centre along the arm (towards its neighbour; the
    // grid axis for an arm off the grid).
    engine::Vec3 armDirection(int junction, int arm) const;
    // Lane 0 is the inner lane (next to the centre line), 1 the outer. Incoming lanes end at the
    // entry points of a mouth, outgoing lanes start at its exit points.
    engine::Vec3 entryPoint(int junction, int arm, int lane) const;
    engine::Vec3 exitPoint(int junction, int arm, int lane) const;
    static float laneOffset(int lane) { return lane == 0 ? kInnerLaneOffset : kOuterLaneOffset; }

  private:
    int junctionsX_;
    int junctionsZ_;
    float spacing_;
    std::vector<engine::Vec3> junctions_;
    std::optional<River> river_;
};

}  // namespace city
