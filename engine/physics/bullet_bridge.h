#pragma once
// The Bullet side of the physics types, for this folder's .cpp files only: nothing outside
// engine/physics includes it, so Bullet types never reach the game.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/types.h"
#include "engine/physics/mesh_ray_grid.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class PhysicsBody;

inline btVector3 toBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBullet(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBullet(const Vec3& position, const Quat& rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}

// What a Bullet collision object stands for, through its user pointer: a body (its colliders are the
// children of its compound shape, in `Collider` order) or one collider of its own (a static collider,
// or a trigger, which always gets its own object so it never pushes anything).
struct CollisionOwner {
    PhysicsBody* body = nullptr;
    Collider* collider = nullptr;
    const MeshRayGrid* meshRays = nullptr;  // a mesh collider's grid for ray casts
};

inline const CollisionOwner& ownerOf(const btCollisionObject& object) {
    return *static_cast<const CollisionOwner*>(object.getUserPointer());
}

// Bullet calls a dynamic body's motion state after every step in which the body was awake: that is how
// the world learns of a body Bullet itself woke (something hit it). It hands Bullet the body's own pose,
// so a kinematic body's pose (which Bullet reads through it) is what the world set.
struct AwakeSignal : btMotionState {
    PhysicsBody* body = nullptr;
    btRigidBody* rigid = nullptr;
    void getWorldTransform(btTransform& pose) const override { pose = rigid->getWorldTransform(); }
    void setWorldTransform(const btTransform&) override;
};

// A body's Bullet objects, alive while the body is in the world.
struct BodyBullet {
    CollisionOwner owner;
    AwakeSignal awake;
    btCompoundShape compound{false, 0};
    btEmptyShape empty;  // stands in while the body has no collider (a compound of none has no bounds)
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Collider*> children;                  // compound child i is children[i]
    std::uint64_t syncedVersion = ~std::uint64_t{0};  // transform version last read or written
    int syncedLayer = 0;
    Vec3 stepVelocity{0};  // velocity at the start of the last step: what contacts report
    // Kinematic: the object's position when its movement was last seen, the game time of that move,
    // and the rate it moved at. Frames and steps do not line up (60 frames against 50 steps a second),
    // so a step may carry one or two frames' worth of movement; the rate is taken per move instead.
    Vec3 seenPosition{0};
    double seenTime = 0;
    std::uint64_t seenVersion = ~std::uint64_t{0};
    Vec3 moveVelocity{0};
    bool inWorld = false;   // one of the world's bodies
    bool inBullet = false;  // its rigid is in Bullet's world (see PhysicsBody::syncBulletMembership)
    bool warnedNonFinite = false;
    bool changed = false;       // its object moved or changed layer since the last step's look
    bool asleepAtStep = false;  // dynamic, and asleep when the last step began
};

// A standalone collider's Bullet object.
struct ColliderBullet {
    CollisionOwner owner;
    std::vector<btScalar> meshVertices;  // a mesh shape's scaled vertices and triangles, read in place
    std::vector<int> meshTriangles;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;  // outlives the shape that reads it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<MeshRayGrid> meshRays;  // a mesh shape's, read by ray casts
    btCollisionObject object;
    std::uint64_t syncedVersion = ~std::uint64_t{0};
    int syncedLayer = 0;
    bool inWorld = false;
};

}  // namespace engine

namespace engine {

class PhysicsWorld;

// The Bullet world of a PhysicsWorld, with the pair filter that applies the collision matrix and the
// rules of who touches whom.
struct WorldBullet : btOverlapFilterCallback {
    explicit WorldBullet(PhysicsWorld& owner);
    ~WorldBullet() override;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    // Wakes the bodies touching `object`: resting on something that leaves the world or changes shape,
    // they would sleep on in mid-air.
    void wakeTouching(const btCollisionObject& object);

    // Bullet's default pools hold 4,096 contact manifolds and algorithms (about 4 MB) from the start; a
    // city's contacts need a few hundred, and past the pool Bullet takes from the heap as before.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    PhysicsWorld& world;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
};

// The broadphase proxies round one body's wheel rays, in the order a ray walk of the broadphase meets
// them (its first set, then its second, each depth first), while that body's wheels cast.
struct PhysicsWorld::WheelGathering {
    const PhysicsBody* body = nullptr;
    std::vector<const btDbvtProxy*> proxies;
};

}  // namespace engine
