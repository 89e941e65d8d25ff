#pragma once
// The navigation mesh of the drivable ground and its queries: nearest mesh point, nearest boundary
// edge, and paths with their corners. Built from walkable triangles (NavMesh::build) or read back from
// the tile data of an earlier build (NavMesh::fromTileData); an empty mesh (made by default, or what a
// caller keeps after a failed build) answers every query with a failure. A failed query
// leaves its result at the invalid position, x = +infinity, so callers may test either the return
// value or the position.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/types.h"

namespace engine {

// What a car needs of the ground, and how finely the mesh is built. Sizes in metres.
struct NavAgentSettings {
    float radius = 1.0f;          // kept away from the edges of the ground; > 0
    float height = 2.0f;          // headroom; > 0
    float maxClimb = 0.5f;        // step a car drives up (a kerb)
    float maxSlope = 35;          // degrees from level; steeper ground is not walkable
    float cellSize = 0.5f;        // horizontal voxel size; about half the agent radius, > 0
    float cellHeight = 0.2f;      // vertical voxel size; > 0
    float maxEdgeLength = 24;     // longest polygon edge along the border
    float maxEdgeError = 1.3f;    // how far a simplified border may stray from the voxels
    float minRegionArea = 16;     // square metres; smaller islands are dropped
    float mergeRegionArea = 100;  // square metres; smaller regions merge into neighbours
};

inline constexpr float kNavInvalid = std::numeric_limits<float>::infinity();

struct NavHit {
    Vec3 position{kNavInvalid};    // on the mesh; x = +infinity when the query failed
    Vec3 normal{0};                // closest edge: pointing from the edge into the mesh
    float distance = kNavInvalid;  // metres from the query point
    bool hit = false;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    std::vector<Vec3> corners;  // start first, end (or the point nearest it) last
    NavPathStatus status = NavPathStatus::Invalid;
};

class NavMesh {
  public:
    static constexpr float kPathSnapRadius = 2;      // metres: path ends must be this near the mesh
    static constexpr float kEdgeSearchRadius = 100;  // metres searched for the closest edge

    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Builds from triangles (three indices each) of walkable ground; a triangle may wind either way.
    // Bad input (no triangle, indices past the vertices, non-finite vertices, nothing walkable left)
    // fails, the detail naming the step that failed ("nav: input: ...", "nav: polygons: ..."); nothing
    // is logged, the caller says what it does instead.
    static Result<NavMesh> build(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                                 const NavAgentSettings& agent = {});
    // The mesh from the bytes tileData() gave for a mesh built with the same agent settings. The bytes
    // come from outside the program (a cache file): every count and index is checked before Detour
    // sees them, and anything amiss is a failure saying what.
    static Result<NavMesh> fromTileData(std::span<const std::uint8_t> bytes,
                                        const NavAgentSettings& agent = {});
    // Detour's tile data of this mesh, to keep and read back with fromTileData; empty for an empty mesh.
    std::vector<std::uint8_t> tileData() const;

    bool empty() const { return !detour_; }
    std::size_t polygonCount() const;

    // The mesh point nearest `point` within maxDistance metres; false when there is none.
    bool samplePosition(const Vec3& point, float maxDistance, NavHit& hit) const;
    // The nearest point on the mesh boundary, from the mesh point nearest `point` (within
    // kPathSnapRadius); false when `point` is off the mesh or no edge lies within kEdgeSearchRadius.
    bool findClosestEdge(const Vec3& point, NavHit& hit) const;
    // A path between the mesh points nearest from and to (each within kPathSnapRadius). Complete
    // when it reaches to; Partial when to lies on a part of the mesh the path cannot reach (it ends
    // nearest to it); Invalid, with no corners and false, when either end is off the mesh.
    bool calculatePath(const Vec3& from, const Vec3& to, NavPath& path) const;

    struct Detour;  // the Detour side, opaque outside engine/nav

  private:
    std::unique_ptr<Detour> detour_;
};

}  // namespace engine
