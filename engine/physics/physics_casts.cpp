// Ray casts and sphere casts of the physics world, and the wheels' suspension rays.
#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"

namespace engine {
namespace {

bool inMask(std::uint32_t mask, int layer) {
    return (mask >> layer) & 1u;
}

// A hit this near the cast's origin means the cast starts inside (or touching) that collider.
constexpr float kStartOverlap = 1e-4f;  // metres

// Which colliders a cast may hit: by layer, never triggers, never a body with collision detection off,
// never the ignored body. A body's compound passes when any of its colliders could.
struct CastFilter {
    std::uint32_t mask;
    const PhysicsBody* ignore;
    // Hits closer than this share of the cast are skipped: a vehicle's look-ahead cast from its own
    // position starts inside its own collider and must see past it. 0 keeps them (the wheels).
    btScalar minFraction = 0;

    bool passes(const btCollisionObject& object) const {
        const CollisionOwner& owner = ownerOf(object);
        if (owner.collider) {
            const PhysicsBody* body = owner.collider->body();
            if (owner.collider->isTrigger() || (body && (body == ignore || !body->detectCollisions())))
                return false;
            return inMask(mask, owner.collider->object().layer());
        }
        if (owner.body == ignore || !owner.body->detectCollisions()) return false;
        for (const Collider* c : owner.body->colliders()) {
            if (!c->isTrigger() && inMask(mask, c->object().layer())) return true;
        }
        return false;
    }

    // The collider actually hit, or nullptr when its layer is not in the mask.
    Collider* hitCollider(const btCollisionObject& object,
                          const btCollisionWorld::LocalShapeInfo* info) const {
        const CollisionOwner& owner = ownerOf(object);
        Collider* c = owner.collider;
        if (!c) {
            const auto& children = owner.body->bulletState()->children;
            const int index = info ? info->m_triangleIndex : 0;
            if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
            c = children[static_cast<std::size_t>(index)];
        }
        return inMask(mask, c->object().layer()) ? c : nullptr;
    }
};

const btCollisionObject* hitObject(const btCollisionWorld::LocalRayResult& r) {
    return r.m_collisionObject;
}
const btCollisionObject* hitObject(const btCollisionWorld::LocalConvexResult& r) {
    return r.m_hitCollisionObject;
}

// Bullet's closest-hit callback (ray or sweep) narrowed by a CastFilter; remembers the collider hit.
template <class Closest, class Result>
struct FilteredCast : Closest {
    FilteredCast(const btVector3& from, const btVector3& to, CastFilter f) : Closest(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.passes(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(Result& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction < filter.minFraction) return this->m_closestHitFraction;
        Collider* c = filter.hitCollider(*hitObject(result), result.m_localShapeInfo);
        if (!c) return this->m_closestHitFraction;
        collider = c;
        return Closest::addSingleResult(result, normalInWorldSpace);
    }
    CastFilter filter;
    Collider* collider = nullptr;
};

// Where a ray from..to (fractions 0..1) first enters a box of these half extents placed by `pose`;
// false when it misses or meets it only beyond `maxFraction`. A ray starting inside enters at 0.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
                  btScalar maxFraction, btScalar& fraction, btVector3& worldNormal) {
    const btTransform toLocal = pose.inverse();
    btScalar param = maxFraction;
    btVector3 normal;
    if (!btRayAabb(toLocal * from, toLocal * to, -half, half, param, normal)) return false;
    fraction = param;
    worldNormal = pose.getBasis() * -normal;  // the slab test names the face by its inward side
    return true;
}

// A shape made only of boxes (a box, or a compound whose children are all boxes): those are tested
// exactly, since Bullet's convex ray tests miss thin, long boxes (a road slab) now and then.
bool isAllBoxes(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return true;
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    }
    return true;
}

struct RayCallback
    : FilteredCast<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult> {
    RayCallback(const btVector3& from, const btVector3& to, CastFilter f) : FilteredCast(from, to, f) {
        // Bullet's default ray test against convex shapes drifts by decimetres on large boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Boxes are answered here, exactly, and meshes by their grid (which finds what Bullet's walk of the
    // mesh would); either is kept away from Bullet's own test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!FilteredCast::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        if (const MeshRayGrid* grid = ownerOf(*object).meshRays;
            grid && shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            return !grid->rayTest(m_rayFromWorld, m_rayToWorld, *object, *const_cast<RayCallback*>(this));
        if (!shape || !isAllBoxes(*shape)) return true;
        const_cast<RayCallback*>(this)->testBoxes(*object, *shape);
        return false;
    }

    void testBoxes(const btCollisionObject& object, const btCollisionShape& shape) {
        const btTransform& pose = object.getWorldTransform();
        auto offer = [&](const btBoxShape& box, const btTransform& boxPose, int child) {
            btScalar fraction;
            btVector3 normal;
            if (!rayEntersBox(m_rayFromWorld, m_rayToWorld, boxPose, box.getHalfExtentsWithMargin(),
                              m_closestHitFraction, fraction, normal))
                return;
            btCollisionWorld::LocalShapeInfo info{-1, child};
            btCollisionWorld::LocalRayResult result(&object, child >= 0 ? &info : nullptr, normal, fraction);
            addSingleResult(result, true);
        };
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            offer(static_cast<const btBoxShape&>(shape), pose, -1);
            return;
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            offer(*static_cast<const btBoxShape*>(compound.getChildShape(i)),
                  pose * compound.getChildTransform(i), i);
        }
    }
};

using SweepCallback =
    FilteredCast<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

void fill(RayHit& hit, Collider& collider, const btVector3& point, const btVector3& normal, float distance) {
    hit.point = fromBullet(point);
    hit.normal = fromBullet(normal.normalized());
    hit.distance = distance;
    hit.collider = Ref<Collider>(collider);
    hit.body = Ref<PhysicsBody>(collider.body());
}

}  // namespace

bool PhysicsWorld::validCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                             const char* what) const {
    if (!isFinite(origin) || !isFinite(direction) || glm::length(direction) < 1e-6f) {
        reportOnce(std::string(what) + "-direction",
                   std::string("physics: ") + what +
                       " with a zero or non-finite direction or origin; no hit (give a direction of any "
                       "length but 0)");
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0) {
        reportOnce(std::string(what) + "-distance",
                   std::string("physics: ") + what + " with a negative or NaN maximum distance; no hit");
        return false;
    }
    return true;
}

bool PhysicsWorld::rayCast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit) const {
    return rayCast(origin, direction, maxDistance, defaultRaycastLayers_, hit);
}

bool PhysicsWorld::rayCast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::uint32_t layerMask, RayHit& hit) const {
    if (!validCast(origin, direction, maxDistance, "ray cast")) return false;
    const float length = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + glm::normalize(direction) * length);
    RayCallback callback(from, to, CastFilter{layerMask, nullptr, kStartOverlap / std::max(length, 1e-3f)});
    bullet_->dynamics.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider) return false;
    fill(hit, *callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         callback.m_closestHitFraction * length);
    return true;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RayHit& hit) const {
    return sphereCast(origin, radius, direction, maxDistance, defaultRaycastLayers_, hit);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              std::uint32_t layerMask, RayHit& hit) const {
    if (!validCast(origin, direction, maxDistance, "sphere cast")) return false;
    if (!std::isfinite(radius) || radius <= 0) {
        reportOnce("sphere-radius", "physics: sphere cast with a radius of 0 or less; no hit");
        return false;
    }
    const float length = std::min(maxDistance, kMaxCastDistance);
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + glm::normalize(direction) * length);
    SweepCallback callback(from, to, CastFilter{layerMask, nullptr, kStartOverlap / std::max(length, 1e-3f)});
    const btSphereShape sphere(radius);
    bullet_->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), callback);
    if (!callback.hasHit() || !callback.collider) return false;
    fill(hit, *callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         callback.m_closestHitFraction * length);
    return true;
}

void PhysicsWorld::gatherAroundWheels(const PhysicsBody& body) const {
    WheelGathering& gathering = *wheelGathering_;
    gathering.body = nullptr;
    gathering.proxies.clear();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    int rays = 0;
    for (const VehicleWheel* wheel : body.wheels_) {
        Vec3 origin, direction;
        float length = 0;
        if (!wheel->suspensionRay(origin, direction, length) || !isFinite(origin) || !isFinite(direction))
            continue;
        for (const btVector3& end : {toBullet(origin), toBullet(origin + direction * length)}) {
            lo.setMin(end);
            hi.setMax(end);
        }
        ++rays;
    }
    if (rays < 2) return;  // one ray walks on its own
    struct Collect : btBroadphaseAabbCallback {
        std::vector<const btDbvtProxy*>* into = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            into->push_back(static_cast<const btDbvtProxy*>(proxy));
            return true;
        }
    } collect;
    collect.into = &gathering.proxies;
    bullet_->broadphase.aabbTest(lo, hi, collect);
    gathering.body = &body;
}

void PhysicsWorld::forgetWheelGathering() const {
    wheelGathering_->body = nullptr;
}

bool PhysicsWorld::castWheel(const Vec3& origin, const Vec3& direction, float length, const PhysicsBody& self,
                             RayHit& hit) const {
    if (!isFinite(origin) || !isFinite(direction) || !(length > 0)) return false;
    const btVector3 from = toBullet(origin);
    const btVector3 to = toBullet(origin + direction * length);
    RayCallback callback(from, to,
                         CastFilter{matrix_[static_cast<std::size_t>(self.object().layer())], &self});
    if (wheelGathering_->body == &self) {
        // What Bullet's ray test does, over the gathered proxies: the ray against each proxy's box as
        // its broadphase walk tests it, then the exact test of the object, until a hit at the start.
        const RayBoxTest ray(from, to);
        btTransform fromPose = btTransform::getIdentity(), toPose = btTransform::getIdentity();
        fromPose.setOrigin(from);
        toPose.setOrigin(to);
        for (const btDbvtProxy* proxy : wheelGathering_->proxies) {
            if (callback.m_closestHitFraction == btScalar(0)) break;
            if (!ray.hits(proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs())) continue;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
        }
    } else {
        bullet_->dynamics.rayTest(from, to, callback);
    }
    if (!callback.hasHit() || !callback.collider) return false;
    fill(hit, *callback.collider, callback.m_hitPointWorld, callback.m_hitNormalWorld,
         callback.m_closestHitFraction * length);
    return true;
}

}  // namespace engine
