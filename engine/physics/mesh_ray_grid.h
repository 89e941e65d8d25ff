#pragma once
// A grid over a static triangle mesh's tree for ray casts. Bullet's own search walks the mesh's
// bounding-volume tree from its root for every ray, and on a city's road mesh that walk costs more than
// the triangles it finds. The grid files the tree's leaves by the cells of the ground plane their
// bounds cover; a ray takes the leaves of the cells under it and gives each, in the tree's order, the
// very tests the walk would give it. A leaf passes the walk's tests only if every node above it does
// (their bounds hold its bounds), so the walk meets exactly the leaves that pass their own tests: the
// grid meets the same triangles in the same order, and finds the same hit, point and normal.
// Bullet types: for this folder only.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

namespace engine {

// A ray from..to set up for box tests as Bullet's tree walks set it up, so a box passes here exactly
// when it passes there.
struct RayBoxTest {
    RayBoxTest(const btVector3& from, const btVector3& to) : from(from) {
        btVector3 direction = to - from;
        direction.normalize();
        lambdaMax = direction.dot(to - from);
        for (int i = 0; i < 3; ++i) {
            inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            signs[i] = inverse[i] < btScalar(0);
        }
    }
    bool hits(const btVector3& boxMin, const btVector3& boxMax) const {
        const btVector3 bounds[2] = {boxMin, boxMax};
        btScalar entry = 1;
        return btRayAabb2(from, inverse, signs, bounds, entry, 0, lambdaMax);
    }

    btVector3 from, inverse;
    unsigned int signs[3];
    btScalar lambdaMax;
};

class MeshRayGrid {
  public:
    // Null when the mesh has no quantised tree (the walk is then left to Bullet).
    static std::unique_ptr<MeshRayGrid> build(const btBvhTriangleMeshShape& shape);

    // What btCollisionWorld::rayTestSingle does for a ray from..to (world space) against `object`,
    // whose shape is this grid's mesh: each triangle hit is offered to `result` as Bullet offers it.
    // False, with nothing offered, for a ray across more cells than the grid pays off for: Bullet's
    // own walk is then the cheaper.
    bool rayTest(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                 btCollisionWorld::RayResultCallback& result) const;

  private:
    explicit MeshRayGrid(const btBvhTriangleMeshShape& shape) : shape_(shape) {}

    const btBvhTriangleMeshShape& shape_;
    int shift_ = 0;  // a cell is 2^shift_ quantisation steps on a side
    int cells_ = 0;  // cells along x and along z
    // Leaf node indices of each cell, ascending: cell c's run is leaves_[starts_[c] .. starts_[c + 1]).
    std::vector<int> starts_;
    std::vector<int> leaves_;
    mutable std::vector<int> scratch_;  // the leaves one ray meets
};

}  // namespace engine
