#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/physics/mesh_ray_grid.h"

namespace engine {
namespace {

// Every ray is cast twice against the same mesh object: through Bullet's own walk of the mesh's tree
// and through the grid. Both must agree to the bit: hit or miss, fraction, normal and triangle.
struct Closest : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int triangle = -1;
};

// A bumpy ground of small cells with long, thin strips laid over it (a road mesh has both), some at
// exactly the ground's height so that rays meet ties, placed by a turned and moved pose.
class MeshRayGridTest : public ::testing::Test {
  protected:
    MeshRayGridTest() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> bump(-0.3f, 0.3f);
        constexpr int kCells = 40;
        constexpr float kCell = 5;  // metres
        for (int z = 0; z <= kCells; ++z) {
            for (int x = 0; x <= kCells; ++x)
                vertices.insert(vertices.end(),
                                {x * kCell - 100, (x + z) % 3 == 0 ? 0 : bump(random), z * kCell - 100});
        }
        for (int z = 0; z < kCells; ++z) {
            for (int x = 0; x < kCells; ++x) {
                const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        }
        for (int s = 0; s < 12; ++s) {
            const int base = static_cast<int>(vertices.size() / 3);
            const float z = -90.0f + 15.0f * s, y = s % 2 ? 0.0f : 0.05f;
            vertices.insert(vertices.end(), {-100, y, z, 100, y, z, 100, y, z + 6, -100, y, z + 6});
            indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        data = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(vertices.size() / 3), vertices.data(), 3 * static_cast<int>(sizeof(float)));
        shape = std::make_unique<btBvhTriangleMeshShape>(data.get(), true, true);
        object.setCollisionShape(shape.get());
        btTransform pose(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3, -1, 2));
        object.setWorldTransform(pose);
        grid = MeshRayGrid::build(*shape);
    }

    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> data;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    btCollisionObject object;
    std::unique_ptr<MeshRayGrid> grid;
};

TEST_F(MeshRayGridTest, FindsWhatBulletsTreeWalkFinds) {
    ASSERT_NE(grid, nullptr);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-130, 130), height(-3, 12), lean(-0.4f, 0.4f),
        reach(0.5f, 40);
    int hits = 0, longOnes = 0;
    for (int i = 0; i < 20000; ++i) {
        const btVector3 from(across(random), height(random), across(random));
        // Mostly down, as ground and wheel rays go; now and then straight down, along an axis, or long
        // and flat across the mesh.
        btVector3 direction(lean(random), -1, lean(random));
        if (i % 7 == 0) direction = btVector3(0, -1, 0);
        if (i % 11 == 0) direction = btVector3(lean(random), 0.05f * lean(random), 1);
        const btVector3 to = from + direction.normalized() * reach(random) * (i % 11 == 0 ? 5.0f : 1.0f);
        SCOPED_TRACE(::testing::Message() << "ray " << i);

        Closest walked(from, to), gridded(from, to);
        const btTransform fromPose(btQuaternion::getIdentity(), from),
            toPose(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(fromPose, toPose, &object, shape.get(), object.getWorldTransform(),
                                        walked);
        if (!grid->rayTest(from, to, object, gridded)) {
            ++longOnes;  // across too many cells: left to the walk, nothing offered
            EXPECT_FALSE(gridded.hasHit());
            continue;
        }
        ASSERT_EQ(walked.hasHit(), gridded.hasHit());
        if (!walked.hasHit()) continue;
        ++hits;
        EXPECT_EQ(walked.m_closestHitFraction, gridded.m_closestHitFraction);
        EXPECT_EQ(walked.triangle, gridded.triangle);
        for (int axis = 0; axis < 3; ++axis) {  // a btVector3's fourth float is not part of it
            EXPECT_EQ(walked.m_hitNormalWorld[axis], gridded.m_hitNormalWorld[axis]);
            EXPECT_EQ(walked.m_hitPointWorld[axis], gridded.m_hitPointWorld[axis]);
        }
    }
    EXPECT_GT(hits, 5000);  // the rays do meet the mesh, most of them
    EXPECT_GT(longOnes, 0);
}

TEST_F(MeshRayGridTest, ARayAlreadyCutShortKeepsItsNearerHit) {
    // A cast that has met something nearer (another object) gets no farther triangle from the mesh.
    const btVector3 from(10, 5, 10), to(10, -5, 10);
    Closest cut(from, to);
    cut.m_closestHitFraction = 0.1f;
    EXPECT_TRUE(grid->rayTest(from, to, object, cut));
    EXPECT_EQ(cut.m_closestHitFraction, 0.1f);
    EXPECT_EQ(cut.triangle, -1);
}

}  // namespace
}  // namespace engine
