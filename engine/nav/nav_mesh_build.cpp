// Building a NavMesh with Recast: voxelize the walkable triangles, erode by the agent's radius,
// partition into regions, trace contours, make polygons, hand them to Detour as one tile.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/detour_mesh.h"

namespace engine {
namespace {

// Owns one Recast object and releases it with the matching free function, so each early return in
// build cleans up. Copying is barred because two owners would free the same pointer.
template <class T, void (*Free)(T*)>
struct RecastPtr {
    T* p;
    explicit RecastPtr(T* ptr) : p(ptr) {}
    ~RecastPtr() { Free(p); }
    RecastPtr(const RecastPtr&) = delete;
    RecastPtr& operator=(const RecastPtr&) = delete;
    T& operator*() const { return *p; }
};

// The false result is for callers that want it; build ignores it and returns its still empty mesh.
bool fail(const std::string& why) {
    Log::error("nav: " + why + "; the navigation mesh is empty and its queries fail");
    return false;
}

// Sizes used as divisors or extents must be above 0. A climb of 0 is allowed, and the region areas
// need only be finite. The finiteness test matters because NaN would pass `v <= 0` unnoticed.
bool validSettings(const NavAgentSettings& a) {
    for (float v : {a.radius, a.height, a.cellSize, a.cellHeight, a.maxEdgeLength, a.maxEdgeError}) {
        if (!std::isfinite(v) || v <= 0) return false;
    }
    return std::isfinite(a.maxClimb) && a.maxClimb >= 0 && std::isfinite(a.maxSlope) && a.maxSlope > 0 &&
           a.maxSlope < 90 && std::isfinite(a.minRegionArea) && std::isfinite(a.mergeRegionArea);
}

}  // namespace

// Input is checked before Recast sees it, and detour_ is set only at the very end, so a return
// from any earlier step hands back an empty mesh.
NavMesh NavMesh::build(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                       const NavAgentSettings& agent) {
    NavMesh result;
    if (indices.empty() || indices.size() % 3 != 0) {
        fail("no walkable triangles to build from (indices must come in threes)");
        return result;
    }
    if (!validSettings(agent)) {
        fail("agent settings out of range (sizes above 0, slope between 0 and 90 degrees)");
        return result;
    }
    // Recast wants every triangle wound so its normal points up; walkable ground is given, not judged
    // by its winding, so downward-facing ones are turned over.
    std::vector<int> triangles(indices.size());
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // Must come before the vertices are read below for the winding test.
            if (indices[t + k] >= vertices.size()) {
                fail("triangle index " + std::to_string(indices[t + k]) + " is past the " +
                     std::to_string(vertices.size()) + " vertices");
                return result;
            }
            triangles[t + k] = static_cast<int>(indices[t + k]);
        }
        const Vec3 a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        // With y up, a = (0,0,0), b = (1,0,0), c = (0,0,1) gives a cross product of (0,-1,0), so b
        // and c trade places. An upright triangle gives 0 and keeps its order.
        if (glm::cross(b - a, c - a).y < 0) std::swap(triangles[t + 1], triangles[t + 2]);
    }
    // Unused vertices count too, since the bounds are taken over the whole array.
    for (const Vec3& v : vertices) {
        if (!isFinite(v)) {
            fail("a vertex is not finite");
            return result;
        }
    }
    // The array cannot be empty here: there is at least one index and each was found to be below
    // its size. Recast reads the vertices as packed float triples.
    const float* verts = &vertices[0].x;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(triangles.size() / 3);

    // False turns off Recast's own logging and timers; failures are reported through fail().
    rcContext context(false);
    rcConfig cfg{};
    cfg.cs = agent.cellSize;
    cfg.ch = agent.cellHeight;
    cfg.walkableSlopeAngle = agent.maxSlope;
    // Metres become voxels, rounded to the cautious side: headroom and radius up, climb down. The
    // defaults give 2 / 0.2 = 10 cells of headroom, 0.5 / 0.2 = 2.5 cut to 2 cells of climb, and 1
    // / 0.5 = 2 cells of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(agent.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = agent.maxEdgeError;
    // Areas are counted in cells: 16 square metres at 0.5 m cells is 16 / 0.25 = 64, and the merge
    // limit of 100 becomes 400.
    cfg.minRegionArea = static_cast<int>(agent.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(agent.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Surface heights are sampled every six cells, 3 m by default, and may be off by one cell
    // height.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, vertexCount, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += agent.height;  // room above the highest ground
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Recast's polygon mesh keeps cell coordinates in 16 bits, which caps each side; ground
    // narrower than half a cell rounds to 0 cells.
    if (cfg.width < 1 || cfg.height < 1 || cfg.width > 0xfffe || cfg.height > 0xfffe) {
        fail("the ground spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
             " cells; give a cell size between the ground's size / 65000 and its size");
        return result;
    }

    RecastPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        fail("out of memory for the height field");
        return result;
    }
    // Zero means unwalkable. The marking call raises only triangles within the slope limit;
    // steeper ones are still rasterized, as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, verts, vertexCount, triangles.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertexCount, triangles.data(), areas.data(), triangleCount,
                              *solid, cfg.walkableClimb)) {
        fail("the triangles could not be rasterized");
        return result;
    }
    // Order matters: this filter makes low obstacles such as kerbs walkable again, while the next
    // two only take spans away. Run later, it could bring back ledges already removed.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
    RecastPtr<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
    RecastPtr<rcPolyMesh, rcFreePolyMesh> polys(rcAllocPolyMesh());
    RecastPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Each stage feeds on the one before, and && stops at the first failure. Erosion precedes the
    // regions so that they already keep the radius from edges; the distance field is what the
    // regions grow from. The border size is 0 because there is just one tile.
    const bool built =
        rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) &&
        rcErodeWalkableArea(&context, cfg.walkableRadius, *compact) &&
        rcBuildDistanceField(&context, *compact) &&
        rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
        rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
        rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys) &&
        rcBuildPolyMeshDetail(&context, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                              *detail);
    if (!built) {
        fail("Recast could not build the polygons (out of memory or too many vertices)");
        return result;
    }
    // Recast counts an empty result as success, so it is caught here.
    if ((*polys).npolys == 0) {
        fail("no walkable ground is left once the agent's radius is kept from the edges");
        return result;
    }
    for (int i = 0; i < (*polys).npolys; ++i) {
        (*polys).flags[i] = (*polys).areas[i] == RC_WALKABLE_AREA ? Detour::kWalkable : 0;
    }

    // These pointers only borrow from polys and detail, which must live until dtCreateNavMeshData
    // has packed everything into its own block.
    dtNavMeshCreateParams params{};
    params.verts = (*polys).verts;
    params.vertCount = (*polys).nverts;
    params.polys = (*polys).polys;
    params.polyAreas = (*polys).areas;
    params.polyFlags = (*polys).flags;
    params.polyCount = (*polys).npolys;
    params.nvp = (*polys).nvp;
    params.detailMeshes = (*detail).meshes;
    params.detailVerts = (*detail).verts;
    params.detailVertsCount = (*detail).nverts;
    params.detailTris = (*detail).tris;
    params.detailTriCount = (*detail).ntris;
    // Detour takes these three in metres, unlike the voxel counts in cfg.
    params.walkableHeight = agent.height;
    params.walkableRadius = agent.radius;
    params.walkableClimb = agent.maxClimb;
    rcVcopy(params.bmin, (*polys).bmin);
    rcVcopy(params.bmax, (*polys).bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        fail("Detour refused the polygons (more than 65535 vertices in one mesh?)");
        return result;
    }
    // From here Detour's destructor frees the mesh and query, so the failure returns need not.
    auto detour = std::make_unique<Detour>();
    detour->mesh = dtAllocNavMesh();
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once it has taken it
        fail("Detour could not take the mesh");
        return result;
    }
    detour->query = dtAllocNavMeshQuery();
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, Detour::kQueryNodes))) {
        fail("Detour could not make its query");
        return result;
    }
    // Polygons flagged 0 above match no include flag, so queries pass over them.
    detour->filter.setIncludeFlags(Detour::kWalkable);
    // The defaults give 2 * 0.5 + 0.5 = 1.5 m. With a climb of 0.5, nearestPolygonWithin then
    // trusts its 8 m box for results measuring under 6 m.
    detour->boundsSlack = 2 * std::max(cfg.cs, cfg.ch) + 0.5f;
    for (int i = 0; i < detour->mesh->getMaxTiles(); ++i) {
        // The cast selects the public const getTile; the non-const overload is private to
        // dtNavMesh. Unused tile slots have no header.
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour->mesh)->getTile(i);
        if (tile && tile->header) detour->climb = std::max(detour->climb, tile->header->walkableClimb);
    }
    result.detour_ = std::move(detour);
    return result;
}

}  // namespace engine
