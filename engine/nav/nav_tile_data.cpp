// A NavMesh from Detour's data for one tile, and the data back out. The data may come from a file, and
// Detour trusts every count and index in it, so each is checked against the size of what it indexes
// before Detour is given the bytes.
#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/nav/detour_mesh.h"

namespace engine {
namespace {

constexpr int kMaxCount = 1 << 22;  // far past any city's mesh; keeps the size sums well inside an int

std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

Status bad(const std::string& why) {
    return Status::failure("nav: tile data: " + why);
}

// The size Detour lays such a tile out in (its header, vertices, polygons, links, detail meshes,
// detail vertices and triangles, bounding-volume nodes and off-mesh connections, each 4-aligned).
std::size_t laidOutSize(const dtMeshHeader& h) {
    return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * std::size_t(h.vertCount)) +
           align4(sizeof(dtPoly) * std::size_t(h.polyCount)) +
           align4(sizeof(dtLink) * std::size_t(h.maxLinkCount)) +
           align4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)) +
           align4(sizeof(float) * 3 * std::size_t(h.detailVertCount)) +
           align4(4 * std::size_t(h.detailTriCount)) + align4(sizeof(dtBVNode) * std::size_t(h.bvNodeCount)) +
           align4(sizeof(dtOffMeshConnection) * std::size_t(h.offMeshConCount));
}

bool allFinite(const float* values, std::size_t count) {
    return std::all_of(values, values + count, [](float v) { return std::isfinite(v); });
}

// Every part of the tile at its place in `bytes` (already known to be laidOutSize long).
struct TileView {
    const dtMeshHeader* header;
    const float* verts;
    const dtPoly* polys;
    const dtPolyDetail* details;
    const float* detailVerts;
    const unsigned char* detailTris;
    const dtBVNode* nodes;
};

TileView viewOf(const std::uint8_t* bytes, const dtMeshHeader& h) {
    std::size_t at = align4(sizeof(dtMeshHeader));
    const auto take = [&](std::size_t size) {
        const std::uint8_t* p = bytes + at;
        at += align4(size);
        return p;
    };
    TileView v{};
    v.header = &h;
    v.verts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * std::size_t(h.vertCount)));
    v.polys = reinterpret_cast<const dtPoly*>(take(sizeof(dtPoly) * std::size_t(h.polyCount)));
    take(sizeof(dtLink) * std::size_t(h.maxLinkCount));
    v.details =
        reinterpret_cast<const dtPolyDetail*>(take(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)));
    v.detailVerts = reinterpret_cast<const float*>(take(sizeof(float) * 3 * std::size_t(h.detailVertCount)));
    v.detailTris = take(4 * std::size_t(h.detailTriCount));
    v.nodes = reinterpret_cast<const dtBVNode*>(take(sizeof(dtBVNode) * std::size_t(h.bvNodeCount)));
    return v;
}

Status checkPolygons(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = t.polys[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON || p.getType() != DT_POLYTYPE_GROUND)
            return bad("polygon " + std::to_string(i) + " is malformed");
        for (int k = 0; k < p.vertCount; ++k) {
            const unsigned short nei = p.neis[k];
            const bool neighbourOk = nei == 0 || (nei & DT_EXT_LINK) || nei <= h.polyCount;
            if (p.verts[k] >= h.vertCount || !neighbourOk)
                return bad("polygon " + std::to_string(i) + " reaches past the tile");
        }
        const dtPolyDetail& d = t.details[i];
        if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h.detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > std::size_t(h.detailTriCount))
            return bad("the detail of polygon " + std::to_string(i) + " reaches past the tile");
        for (unsigned tri = d.triBase; tri < d.triBase + d.triCount; ++tri) {
            for (int k = 0; k < 3; ++k) {
                if (t.detailTris[tri * 4 + k] >= p.vertCount + d.vertCount)
                    return bad("a detail triangle of polygon " + std::to_string(i) + " has a stray corner");
            }
        }
    }
    return Status::success();
}

Status checkNodes(const TileView& t) {
    const dtMeshHeader& h = *t.header;
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = t.nodes[n].i;
        // A leaf names a polygon; an inner node's escape skips it and its children.
        if (i >= 0 ? i >= h.polyCount : -i > h.bvNodeCount - n)
            return bad("bounding-volume node " + std::to_string(n) + " points past the tile");
    }
    return Status::success();
}

// Whether `bytes` is one whole ground tile Detour can take as it stands.
Status checkTile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof(dtMeshHeader)) return bad("shorter than its header");
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(dtMeshHeader) != 0)
        return bad("not aligned in memory");
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(bytes.data());
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return bad("not Detour's tile format");
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                      h.detailTriCount, h.bvNodeCount}) {
        if (count < 0 || count > kMaxCount) return bad("a count is out of range");
    }
    if (h.polyCount == 0 || h.detailMeshCount != h.polyCount || h.offMeshConCount != 0 ||
        h.offMeshBase != h.polyCount || h.x != 0 || h.y != 0 || h.layer != 0)
        return bad("not one tile of ground polygons");
    if (laidOutSize(h) != bytes.size()) return bad("its size does not match its counts");
    if (!allFinite(h.bmin, 3) || !allFinite(h.bmax, 3) || !(h.bvQuantFactor > 0) ||
        !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableClimb))
        return bad("its bounds are not finite");
    const TileView tile = viewOf(bytes.data(), h);
    if (!allFinite(tile.verts, 3 * std::size_t(h.vertCount)) ||
        !allFinite(tile.detailVerts, 3 * std::size_t(h.detailVertCount)))
        return bad("a vertex is not finite");
    if (Status polygons = checkPolygons(tile); !polygons) return polygons;
    return checkNodes(tile);
}

}  // namespace

Result<NavMesh> NavMesh::fromTileData(std::span<const std::uint8_t> bytes, const NavAgentSettings& agent) {
    // Detour keeps its own copy (freed with the mesh), aligned as its structs need.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7fffffff));
    auto* data = static_cast<unsigned char*>(dtAlloc(std::max(size, 1), DT_ALLOC_PERM));
    if (!data) return Status::failure("nav: tile data: out of memory");
    std::memcpy(data, bytes.data(), static_cast<std::size_t>(size));
    if (Status valid = checkTile({data, static_cast<std::size_t>(size)}); !valid) {
        dtFree(data);
        return valid;
    }
    auto detour = std::make_unique<Detour>();
    detour->mesh = dtAllocNavMesh();
    if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once it has taken it
        return Status::failure("nav: detour mesh: Detour could not take the tile");
    }
    detour->query = dtAllocNavMeshQuery();
    if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, Detour::kQueryNodes)))
        return Status::failure("nav: detour query: Detour could not make its query (out of memory?)");
    detour->filter.setIncludeFlags(Detour::kWalkable);
    detour->boundsSlack = 2 * std::max(agent.cellSize, agent.cellHeight) + 0.5f;
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour->mesh)->getTile(0);
    detour->climb = tile && tile->header ? tile->header->walkableClimb : 0;
    NavMesh mesh;
    mesh.detour_ = std::move(detour);
    return mesh;
}

std::vector<std::uint8_t> NavMesh::tileData() const {
    if (!detour_) return {};
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(detour_->mesh)->getTile(0);
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    // Detour wrote the tile's links into its copy when it took it; taking the bytes again rebuilds them.
    return {tile->data, tile->data + tile->dataSize};
}

}  // namespace engine
