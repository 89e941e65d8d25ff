// Building a NavMesh with Recast, one step after another: check the input and wind every triangle up,
// lay out the voxel grid, rasterize the triangles into a height field and filter it, erode by the
// agent's radius and partition into polygons, then hand the polygons to Detour as one tile's data,
// which NavMesh::fromTileData makes into the mesh. Each step's failure names the step.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/nav/detour_mesh.h"

namespace engine {
namespace {

// Owns one object from a Recast allocator and hands it to the matching free function, fixed at
// compile time by Free. The pointer may be null, because Recast's allocators return null when
// memory runs out, so callers test p before they dereference. A moved-from holder passes null to
// Free, which Recast's free functions accept.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    RecastPtr() : p(nullptr) {}
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    RecastPtr(RecastPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
    // The swap leaves the old object with other, whose destructor frees it, so nothing is freed
    // twice or lost.
    RecastPtr& operator=(RecastPtr&& other) noexcept {
        std::swap(p, other.p);
        return *this;
    }
    T& operator*() const { return *p; }
    T* operator->() const { return p; }
};
using HeightField = RecastPtr<rcHeightfield, rcFreeHeightField>;
using CompactField = RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield>;

// Prefixes the reason with the step, so failed("grid", "x") reads "nav: grid: x". Functions
// returning any kind of Result can return this Status directly.
Status failed(const char* step, const std::string& why) {
    return Status::failure(std::string("nav: ") + step + ": " + why);
}

// Guards the arithmetic in gridFor, which divides by cellSize and cellHeight and converts the
// quotients to int. The finiteness test is needed beside v <= 0 because a NaN compares false with
// everything. A climb of 0 is allowed, and the region areas only have to be finite.
bool validSettings(const NavAgentSettings& a) {
    for (float v : {a.radius, a.height, a.cellSize, a.cellHeight, a.maxEdgeLength, a.maxEdgeError}) {
        if (!std::isfinite(v) || v <= 0) return false;
    }
    return std::isfinite(a.maxClimb) && a.maxClimb >= 0 && std::isfinite(a.maxSlope) && a.maxSlope > 0 &&
           a.maxSlope < 90 && std::isfinite(a.minRegionArea) && std::isfinite(a.mergeRegionArea);
}

// The walkable triangles as Recast takes them: indices checked against the vertices, each triangle wound
// so its normal points up (walkable ground is given, not judged by its winding).
Result<std::vector<int>> upwardTriangles(const std::vector<Vec3>& vertices,
                                         const std::vector<std::uint32_t>& indices,
                                         const NavAgentSettings& agent) {
    // Whole triples are required before the loop, which reads indices[t + 1] and indices[t + 2]
    // without a further bounds test.
    if (indices.empty() || indices.size() % 3 != 0)
        return failed("input", "no walkable triangles to build from (indices must come in threes)");
    if (!validSettings(agent))
        return failed("input", "agent settings out of range (sizes above 0, slope between 0 and 90 degrees)");
    std::vector<int> triangles(indices.size());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Must pass for all three corners before the vertices are read below. It also means
            // that success implies at least one vertex, which gridFor and rasterize rely on when
            // they take &vertices[0].
            if (indices[t + k] >= vertices.size()) {
                return failed("input", "triangle index " + std::to_string(indices[t + k]) + " is past the " +
                                           std::to_string(vertices.size()) + " vertices");
            }
            triangles[t + k] = static_cast<int>(indices[t + k]);
        }
        const Vec3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        // Recast judges slope from the normal that the winding gives, so a triangle facing down
        // would count as unwalkable. For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product
        // is (0,-1,0); its y is negative, so b and c change places and the normal points up.
        if (glm::cross(b - a, c - a).y < 0) std::swap(triangles[t + 1], triangles[t + 2]);
    }
    // Covers vertices that no triangle uses as well, since the bounds in gridFor are taken over
    // all of them.
    if (!std::all_of(vertices.begin(), vertices.end(), [](const Vec3& v) { return isFinite(v); }))
        return failed("input", "a vertex is not finite");
    return triangles;
}

// Recast's configuration for the agent over the ground's bounds.
Result<rcConfig> gridFor(const std::vector<Vec3>& vertices, const NavAgentSettings& agent) {
    rcConfig cfg{};
    cfg.cs = agent.cellSize;
    cfg.ch = agent.cellHeight;
    cfg.walkableSlopeAngle = agent.maxSlope;
    // Converts metres to whole cells, rounding against the agent: headroom and radius up, climb
    // down. With the default settings, height 2.0 / 0.2 gives 10 cells, climb 0.5 / 0.2 = 2.5
    // gives 2, and radius 1.0 / 0.5 gives 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(agent.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = agent.maxEdgeError;
    // Areas are counted in cells, hence the division by the area of one cell: 16 square metres at
    // a cell size of 0.5 is 16 / 0.25 = 64 cells.
    cfg.minRegionArea = static_cast<int>(agent.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(agent.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(&vertices[0].x, static_cast<int>(vertices.size()), cfg.bmin, cfg.bmax);
    cfg.bmax[1] += agent.height;  // room above the highest ground
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The grid size is rounded to whole cells, so ground 0.2 m wide with 0.5 m cells comes out as
    // 0 and fails here. The upper limit keeps cell coordinates within the 16 bits Recast's polygon
    // mesh stores them in.
    if (cfg.width < 1 || cfg.height < 1 || cfg.width > 0xfffe || cfg.height > 0xfffe) {
        return failed("grid", "the ground spans " + std::to_string(cfg.width) + " x " +
                                  std::to_string(cfg.height) +
                                  " cells; give a cell size between the ground's size / 65000 and its size");
    }
    return cfg;
}

// The triangles voxelized, with the spans a car cannot stand on filtered out.
Result<HeightField> rasterize(rcContext& context, const rcConfig& cfg, const std::vector<Vec3>& vertices,
                              const std::vector<int>& triangles) {
    HeightField solid(rcAllocHeightfield());
    if (!solid.p ||
        !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failed("rasterize", "out of memory for the height field");
    const float* verts = &vertices[0].x;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    // Every triangle starts as unwalkable (0); the marking call below raises only those no steeper
    // than the slope limit.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, verts, vertexCount, triangles.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertexCount, triangles.data(), areas.data(), triangleCount,
                              *solid, cfg.walkableClimb))
        return failed("rasterize", "the triangles could not be rasterized");
    // The order matters. This filter makes low obstacles walkable again when they rise no more
    // than the climb above walkable ground, so it would undo the ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
    return solid;
}

// The two meshes travel together because tileDataOf needs both. Either allocation may have failed,
// which partition checks before using them.
struct Polygons {
    RecastPtr<rcPolyMesh, rcFreePolyMesh> mesh{rcAllocPolyMesh()};
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
};

// The height field eroded by the agent's radius, split into regions, traced and made into polygons
// with their detail (height) meshes.
Result<std::unique_ptr<Polygons>> partition(rcContext& context, const rcConfig& cfg, rcHeightfield& solid) {
    CompactField compact(rcAllocCompactHeightfield());
    RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    auto polys = std::make_unique<Polygons>();
    // The chain stops at the first failure, so no null pointer is dereferenced and no step works
    // on a half-built input. Each step reads what earlier ones left: erosion comes before the
    // distance field so that regions grow only on ground the agent's centre may occupy, and the
    // detail mesh goes back to the compact field for heights.
    const bool allocated = compact.p && contours.p && polys->mesh.p && polys->detail.p;
    const bool built =
        allocated &&
        rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, solid, *compact) &&
        rcErodeWalkableArea(&context, cfg.walkableRadius, *compact) &&
        rcBuildDistanceField(&context, *compact) &&
        rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
        rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
        rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys->mesh) &&
        rcBuildPolyMeshDetail(&context, *polys->mesh, *compact, cfg.detailSampleDist,
                              cfg.detailSampleMaxError, *polys->detail);
    if (!built) return failed("polygons", "Recast could not build them (out of memory or too many vertices)");
    // Recast reports success even when erosion has removed everything, so an empty result needs
    // its own test.
    if (polys->mesh->npolys == 0)
        return failed("polygons",
                      "no walkable ground is left once the agent's radius is kept from the edges");
    // Recast leaves the flags for its user to fill. A polygon left at 0 is rejected by Detour's
    // query filter, and no query would find it.
    for (int i = 0; i < polys->mesh->npolys; ++i)
        polys->mesh->flags[i] = polys->mesh->areas[i] == RC_WALKABLE_AREA ? NavMesh::Detour::kWalkable : 0;
    return polys;
}

// The polygons as Detour's data for one tile.
Result<std::vector<std::uint8_t>> tileDataOf(const Polygons& polys, const rcConfig& cfg,
                                             const NavAgentSettings& agent) {
    const rcPolyMesh& mesh = *polys.mesh;
    const rcPolyMeshDetail& detail = *polys.detail;
    // Zeroed first, so the optional inputs not set below, such as off-mesh connections, count as
    // absent. The pointers are borrowed from polys, which must outlive the call that reads them.
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = mesh.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // These three are in metres, unlike the cell counts of the same names in cfg.
    params.walkableHeight = agent.height;
    params.walkableRadius = agent.radius;
    params.walkableClimb = agent.maxClimb;
    rcVcopy(params.bmin, mesh.bmin);
    rcVcopy(params.bmax, mesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return failed("tile data", "Detour refused the polygons (more than 65535 vertices in one mesh?)");
    // Detour allocated the block with its own allocator, so it is copied out and released with
    // dtFree.
    std::vector<std::uint8_t> bytes(data, data + dataSize);
    dtFree(data);
    return bytes;
}

}  // namespace

// Each stage runs only after the previous Result is known to hold a value. upwardTriangles has to
// come first, because the later stages use the settings and indices without checking them again.
Result<NavMesh> NavMesh::build(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                               const NavAgentSettings& agent) {
    Result<std::vector<int>> triangles = upwardTriangles(vertices, indices, agent);
    if (!triangles) return triangles.status();
    Result<rcConfig> cfg = gridFor(vertices, agent);
    if (!cfg) return cfg.status();
    // False turns off Recast's logging and timers, so failures are reported through the returned
    // status alone.
    rcContext context(false);
    Result<HeightField> solid = rasterize(context, *cfg, vertices, *triangles);
    if (!solid) return solid.status();
    // The first star unwraps the Result, the second the RecastPtr inside it.
    Result<std::unique_ptr<Polygons>> polys = partition(context, *cfg, **solid);
    if (!polys) return polys.status();
    Result<std::vector<std::uint8_t>> data = tileDataOf(**polys, *cfg, agent);
    if (!data) return data.status();
    // A fresh build goes through the same reader as saved bytes, so both kinds of mesh are set up
    // by one path.
    return fromTileData(*data, agent);
}

}  // namespace engine
