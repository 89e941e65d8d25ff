/*
 * Speeds up short ray casts against a static triangle mesh with a flat grid over X and Z, laid on
 * the quantised tree Bullet already holds for the mesh. build files every leaf of the tree under
 * each cell its bounds cover; rayTest gathers the leaves of the cells under the ray and offers
 * their triangles to the cast's callback. A false result from rayTest means the ray spans too many
 * cells and the caller must walk the tree instead. The grid stores node indices, so it holds good
 * only while the shape and its tree stay unchanged.
 */
#include "engine/physics/mesh_ray_grid.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {
namespace {

constexpr int kQuantSteps = 1 << 16;    // a quantised coordinate is 16 bits
constexpr float kCellMetres = 4;        // the smallest cell side wanted, metres
constexpr int kMostCellsPerAxis = 512;  // a cap on the grid's size: 512 x 512 cells at most
constexpr int kMostCellsPerRay = 16;    // a ray across more is left to the tree walk

btQuantizedBvh* treeOf(const btBvhTriangleMeshShape& shape) {
    // Bullet's accessor for the tree is not available on a const shape; the code here only reads
    // through the result.
    return const_cast<btBvhTriangleMeshShape&>(shape).getOptimizedBvh();
}

// Offers each triangle hit to the cast's callback in world space, as Bullet's ray test of a mesh does.
struct ToWorld : btTriangleRaycastCallback {
    // The cast's own flags are passed on, so options such as back-face culling apply here too.
    ToWorld(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
            const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {}
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId,
                       int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = partId;
        info.m_triangleIndex = triangleIndex;
        // Only the rotation applies to a normal. The hit fraction needs no conversion, because a
        // rigid transform keeps proportions along the ray.
        const btVector3 normal = object.getWorldTransform().getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult hit(&object, &info, normal, hitFraction);
        // The true says the normal is already in world space. The returned fraction becomes the
        // limit for later triangles, so farther ones are rejected.
        return result.addSingleResult(hit, true);
    }
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject& object;
};

// The triangle of a leaf, read and scaled as Bullet reads it for its ray test.
void offerTriangle(const btStridingMeshInterface& mesh, int part, int triangle,
                   btTriangleCallback& callback) {
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, stride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase,
                                          indexStride, faceCount, indexType, part);
    // Strides are in bytes: with an index stride of 12, triangle 2 starts at byte 24.
    const unsigned char* face = indexBase + triangle * indexStride;
    const btVector3& scaling = mesh.getScaling();
    btVector3 corners[3];
    for (int j = 2; j >= 0; --j) {
        int index = 0;
        // The mesh interface states its own index and vertex types, so the raw bytes must be read
        // by those types and not by an assumed layout.
        if (indexType == PHY_SHORT) {
            index = reinterpret_cast<const unsigned short*>(face)[j];
        } else if (indexType == PHY_UCHAR) {
            index = face[j];
        } else {
            index = static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
        }
        if (vertexType == PHY_FLOAT) {
            const float* v = reinterpret_cast<const float*>(vertexBase + index * stride);
            corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
        } else {
            const double* v = reinterpret_cast<const double*>(vertexBase + index * stride);
            corners[j] = btVector3(btScalar(v[0]) * scaling.getX(), btScalar(v[1]) * scaling.getY(),
                                   btScalar(v[2]) * scaling.getZ());
        }
    }
    callback.processTriangle(corners, part, triangle);
    // Pairs with the lock taken above, and comes after the callback has used the corners.
    mesh.unLockReadOnlyVertexBase(part);
}

}  // namespace

std::unique_ptr<MeshRayGrid> MeshRayGrid::build(const btBvhTriangleMeshShape& shape) {
    btQuantizedBvh* tree = treeOf(shape);
    // Cells are cut from quantised coordinates, so a tree without them gets no grid; callers must
    // accept null.
    if (!tree || !tree->isQuantized()) return nullptr;
    const auto& nodes = tree->getQuantizedNodeArray();
    if (nodes.size() == 0) return nullptr;
    // The walk covers the root's subtree: the root alone when it is a leaf.
    const int nodeCount = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (nodeCount <= 0 || nodeCount > nodes.size()) return nullptr;

    std::unique_ptr<MeshRayGrid> grid(new MeshRayGrid(shape));
    const unsigned short zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    // The size in metres of one quantisation step on each axis.
    const btVector3 step = tree->unQuantize(one) - tree->unQuantize(zero);
    // The larger of the two steps sets the shift for both axes, so cells on the other axis may be
    // narrower than kCellMetres.
    const float finest = std::max(step.getX(), step.getZ());
    int shift = 0;
    // Doubles the cell until it is wide enough and the grid small enough. With a step of 0.015 m,
    // shift 8 gives 3.84 m, still too narrow; shift 9 gives 7.68 m and 65536 >> 9 = 128 cells per
    // axis. A small mesh runs on to shift 16, a single cell.
    while (shift < 16 && (static_cast<float>(1 << shift) * finest < kCellMetres ||
                          (kQuantSteps >> shift) > kMostCellsPerAxis))
        ++shift;
    grid->shift_ = shift;
    grid->cells_ = kQuantSteps >> shift;
    const int cells = grid->cells_;

    // Counted first, then filed: each leaf in every cell its bounds cover, in node order.
    grid->starts_.assign(static_cast<std::size_t>(cells * cells + 1), 0);
    auto forEachCell = [&](const btQuantizedBvhNode& node, auto&& visit) {
        // Both ends are inclusive, so a leaf that merely reaches into a cell is filed there as
        // well.
        for (int z = node.m_quantizedAabbMin[2] >> shift; z <= node.m_quantizedAabbMax[2] >> shift; ++z) {
            for (int x = node.m_quantizedAabbMin[0] >> shift; x <= node.m_quantizedAabbMax[0] >> shift; ++x)
                visit(z * cells + x);
        }
    };
    for (int i = 0; i < nodeCount; ++i) {
        // Counts go one place late so that the running sum below turns them into start offsets:
        // counts 2, 0, 3 become starts 0, 2, 2, 5. Cell c then owns the range from starts_[c] up
        // to starts_[c + 1].
        if (nodes[i].isLeafNode()) forEachCell(nodes[i], [&](int c) { ++grid->starts_[c + 1]; });
    }
    for (std::size_t c = 1; c < grid->starts_.size(); ++c) grid->starts_[c] += grid->starts_[c - 1];
    grid->leaves_.resize(static_cast<std::size_t>(grid->starts_.back()));
    // A write position for each cell, copied so that starts_ itself stays intact.
    std::vector<int> fill(grid->starts_.begin(), grid->starts_.end() - 1);
    for (int i = 0; i < nodeCount; ++i) {
        if (nodes[i].isLeafNode())
            forEachCell(nodes[i], [&](int c) { grid->leaves_[static_cast<std::size_t>(fill[c]++)] = i; });
    }
    return grid;
}

bool MeshRayGrid::rayTest(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                          btCollisionWorld::RayResultCallback& result) const {
    btQuantizedBvh& tree = *treeOf(shape_);
    const auto& nodes = tree.getQuantizedNodeArray();
    // The ray in the mesh's space, as Bullet's ray test of one object puts it.
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 source = toLocal * from;
    const btVector3 target = toLocal * to;

    const RayBoxTest ray(source, target);
    btVector3 boxMin = source, boxMax = source;
    boxMin.setMin(target);
    boxMax.setMax(target);
    unsigned short queryMin[3], queryMax[3];
    // The last argument picks the rounding: the minimum goes down and the maximum up, so the
    // quantised box never ends up smaller than the ray's.
    tree.quantizeWithClamp(queryMin, boxMin, 0);
    tree.quantizeWithClamp(queryMax, boxMax, 1);

    // The leaves of the cells under the ray's box, once each and in the tree's order.
    const int x0 = queryMin[0] >> shift_, x1 = queryMax[0] >> shift_;
    const int z0 = queryMin[2] >> shift_, z1 = queryMax[2] >> shift_;
    // Decided before any triangle is offered, so the caller's tree walk cannot report a hit twice.
    // A span of 3 by 2 cells goes ahead; 5 by 4 makes 20 and is left to the tree.
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCellsPerRay) return false;
    // The buffer is kept between calls to save allocations, so two casts through the same grid
    // must not overlap in time.
    scratch_.clear();
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const int c = z * cells_ + x;
            scratch_.insert(scratch_.end(), leaves_.begin() + starts_[static_cast<std::size_t>(c)],
                            leaves_.begin() + starts_[static_cast<std::size_t>(c) + 1]);
        }
    }
    // A leaf lying across several cells was gathered once for each. A single cell's list is
    // already sorted and free of repeats, since build filed the leaves in node order.
    if (x0 != x1 || z0 != z1) {
        std::sort(scratch_.begin(), scratch_.end());
        scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    }

    ToWorld callback(source, target, result, object);
    // Starts from the closest hit found so far, so triangles behind a hit on another object are
    // not reported.
    callback.m_hitFraction = result.m_closestHitFraction;
    const btStridingMeshInterface& mesh = *shape_.getMeshInterface();
    for (int i : scratch_) {
        const btQuantizedBvhNode& node = nodes[i];
        // The cells do not divide Y, so this cheap integer test drops leaves above or below the
        // ray before their bounds are converted to metres.
        if (!testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, node.m_quantizedAabbMin,
                                                   node.m_quantizedAabbMax))
            continue;
        if (!ray.hits(tree.unQuantize(node.m_quantizedAabbMin), tree.unQuantize(node.m_quantizedAabbMax)))
            continue;
        offerTriangle(mesh, node.getPartId(), node.getTriangleIndex(), callback);
    }
    // True means the mesh was fully tested, whether or not anything was hit.
    return true;
}

}  // namespace engine
