#pragma once
// The Detour side of a NavMesh, for this folder's .cpp files only.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/nav_mesh.h"

namespace engine {

struct NavMesh::Detour {
    static constexpr int kQueryNodes = 65535;  // A* node pool: enough for a path across the city
    static constexpr int kMaxPathPolygons = 4096;
    static constexpr int kMaxCorners = 1024;
    static constexpr unsigned short kWalkable = 1;  // polygon flag; Detour's default filter needs one

    ~Detour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    float climb = 0;  // metres: the largest walkable climb of the mesh's tiles (Detour's nearness uses it)
    // Metres by which Detour's quantised polygon bounds may miss a box that the polygon reaches: two
    // cells and then some.
    float boundsSlack = 0;
};

}  // namespace engine
