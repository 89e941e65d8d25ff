#include "engine/nav/nav_mesh.h"

#include <cmath>

#include "engine/nav/detour_mesh.h"

namespace engine {
namespace {

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// The polygon nearest a point within a box of those half sizes, and the point on it.
dtPolyRef nearestPolygon(const NavMesh::Detour& d, const Vec3& point, const Vec3& halfExtents, Vec3& onMesh) {
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with no polygon when none is near: the reference tells.
    if (dtStatusFailed(d.query->findNearestPoly(&point.x, &halfExtents.x, &d.filter, &ref, nearest)) ||
        ref == 0)
        return 0;
    onMesh = toVec(nearest);
    return ref;
}

// Detour's measure of how near a polygon is: squared distance, but for a point straight above or
// below the polygon the height beyond the climb only (0 within it).
float nearness(const Vec3& point, const Vec3& onPolygon, bool overPolygon, float climb) {
    const Vec3 diff = point - onPolygon;
    if (!overPolygon) return glm::dot(diff, diff);
    const float above = std::abs(diff.y) - climb;
    return above > 0 ? above * above : 0;
}

// The nearest polygon within a box of `reach` metres each way, as one search of that box finds it, but
// searched first in a small box. A polygon outside a box lies more than its half size away along some
// axis, so it measures above (half size - climb)^2; a polygon found in the small box that measures
// below that (less the slack of Detour's quantised bounds) beats every polygon outside it, and since
// the small box's polygons come in the big box's order, ties fall the same way too.
dtPolyRef nearestPolygonWithin(const NavMesh::Detour& d, const Vec3& point, float reach, Vec3& onMesh) {
    constexpr float kFirstReach = 8;  // metres: the small box's half size
    const float sure = kFirstReach - d.climb - d.boundsSlack;
    if (reach > kFirstReach && sure > 0) {
        dtPolyRef ref = 0;
        float nearest[3];
        bool over = false;
        const Vec3 half(kFirstReach);
        if (dtStatusSucceed(d.query->findNearestPoly(&point.x, &half.x, &d.filter, &ref, nearest, &over)) &&
            ref != 0 && nearness(point, toVec(nearest), over, d.climb) < sure * sure) {
            onMesh = toVec(nearest);
            return ref;
        }
    }
    return nearestPolygon(d, point, Vec3(reach), onMesh);
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::size_t NavMesh::polygonCount() const {
    if (!detour_) return 0;
    const dtNavMesh& mesh = *detour_->mesh;
    std::size_t count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += static_cast<std::size_t>(tile->header->polyCount);
    }
    return count;
}

bool NavMesh::samplePosition(const Vec3& point, float maxDistance, NavHit& hit) const {
    hit = NavHit{};
    if (!detour_ || !isFinite(point) || !(maxDistance >= 0)) return false;
    const float reach = std::min(maxDistance, 1e6f);
    Vec3 onMesh;
    if (!nearestPolygonWithin(*detour_, point, reach, onMesh)) return false;
    const float distance = glm::length(onMesh - point);
    if (distance > reach) return false;
    hit.position = onMesh;
    hit.normal = kUp;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMesh::findClosestEdge(const Vec3& point, NavHit& hit) const {
    hit = NavHit{};
    if (!detour_ || !isFinite(point)) return false;
    Vec3 onMesh;
    const dtPolyRef start = nearestPolygon(*detour_, point, Vec3(kPathSnapRadius), onMesh);
    if (!start) return false;
    float distance = 0;
    Vec3 edge(kNavInvalid), normal(0);
    const dtStatus status = detour_->query->findDistanceToWall(
        start, &onMesh.x, kEdgeSearchRadius, &detour_->filter, &distance, &edge.x, &normal.x);
    if (dtStatusFailed(status) || !(distance < kEdgeSearchRadius) || !isFinite(edge)) return false;
    hit.position = edge;
    hit.normal = normal;
    hit.distance = glm::length(edge - point);
    hit.hit = true;
    return true;
}

bool NavMesh::calculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!detour_ || !isFinite(from) || !isFinite(to)) return false;
    const Detour& d = *detour_;
    const Vec3 snap(kPathSnapRadius, kPathSnapRadius * 2, kPathSnapRadius);
    Vec3 start, end;
    const dtPolyRef startRef = nearestPolygon(d, from, snap, start);
    const dtPolyRef endRef = nearestPolygon(d, to, snap, end);
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef> polygons(Detour::kMaxPathPolygons);
    int polygonCount = 0;
    const dtStatus found = d.query->findPath(startRef, endRef, &start.x, &end.x, &d.filter, polygons.data(),
                                             &polygonCount, Detour::kMaxPathPolygons);
    if (dtStatusFailed(found) || polygonCount == 0) return false;
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polygons[polygonCount - 1] != endRef;
    if (partial) {
        // End on the reachable polygon nearest the goal.
        d.query->closestPointOnPoly(polygons[polygonCount - 1], &to.x, &end.x, nullptr);
    }
    std::vector<float> corners(3 * Detour::kMaxCorners);
    int cornerCount = 0;
    if (dtStatusFailed(d.query->findStraightPath(&start.x, &end.x, polygons.data(), polygonCount,
                                                 corners.data(), nullptr, nullptr, &cornerCount,
                                                 Detour::kMaxCorners)) ||
        cornerCount == 0) {
        return false;
    }
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back(toVec(&corners[3 * static_cast<std::size_t>(i)]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

}  // namespace engine
