#include "engine/physics/physics_body.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"

namespace engine {
namespace {

// A kinematic body that jumps further than this in one step was placed, not moved: no velocity.
constexpr float kTeleportSpeed = 100;  // metres per second

constexpr float kStep = static_cast<float>(Clock::kPhysicsStep);

// Bullet scales velocity by (1 - damping)^dt each step; this damping gives 1 / (1 + drag x dt).
float dampingFor(float drag) {
    if (drag <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * kStep), 1.0f / kStep), 0.0f, 1.0f);
}

bool validVector(const Vec3& v, const SceneObject& object, const char* what) {
    if (isFinite(v)) return true;
    Log::error(std::string("physics: ") + what + " of the body on '" + object.name() +
               "' is not finite; the value is refused");
    return false;
}

bool validDrag(float drag, const SceneObject& object, const char* what) {
    if (std::isfinite(drag) && drag >= 0) return true;
    Log::error(std::string("physics: ") + what + " of the body on '" + object.name() +
               "' must be 0 or more; it is unchanged");
    return false;
}

}  // namespace

void AwakeSignal::setWorldTransform(const btTransform&) {
    body->markStepping();
}

PhysicsBody::PhysicsBody() = default;

PhysicsBody::~PhysicsBody() {
    leaveWorld();
}

void PhysicsBody::onActivate() {
    enterWorld();
}

void PhysicsBody::onDeactivate() {
    leaveWorld();
}

BodyPose PhysicsBody::objectPose() const {
    return {transform().position(), transform().rotation()};
}

void PhysicsBody::enterWorld() {
    if (bullet_) return;
    world_ = &PhysicsWorld::of(scene());
    bullet_ = std::make_unique<BodyBullet>();
    BodyBullet& b = *bullet_;
    b.owner.body = this;
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &b.empty);
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b.owner);
    b.awake.body = this;
    b.awake.rigid = b.rigid.get();
    b.rigid->setMotionState(&b.awake);
    b.rigid->setSleepingThresholds(0.1f, 0.1f);

    // Colliders and wheels below that waited for this body (or stood alone before it came) join it.
    leaving_ = true;  // one compound build at the end, not one per collider
    for (Collider* c : object().getAllInSubtree<Collider>()) {
        if (!c->isLive() || c->object().getInAncestors<PhysicsBody>() != this) continue;
        c->leaveWorld();
        c->enterWorld();
    }
    leaving_ = false;
    for (VehicleWheel* w : object().getAllInSubtree<VehicleWheel>()) {
        if (w->isLive() && !w->body_ && w->object().getInAncestors<PhysicsBody>() == this) {
            w->body_ = this;
            wheels_.push_back(w);
        }
    }
    rebuildShape();
    applySettings();
    b.syncedLayer = object().layer();
    placeFromObject(true);
    restartMoveTracking();
    b.rigid->setLinearVelocity(toBullet(pendingVelocity_));
    pendingVelocity_ = Vec3(0);
    previousPose_ = currentPose_ = objectPose();
    world_->addBody(*this);
    if (kinematic_) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    if (pendingSleep_) sleep();
    pendingSleep_ = false;
}

void PhysicsBody::leaveWorld() {
    if (!bullet_) return;
    for (VehicleWheel* w : wheels_) {
        w->body_ = nullptr;
        w->clearContact();
    }
    wheels_.clear();
    leaving_ = true;
    const std::vector<Collider*> colliders = colliders_;
    for (Collider* c : colliders) c->leaveWorld();
    leaving_ = false;
    colliders_.clear();
    if (bullet_->inWorld) world_->removeBody(*this);
    bullet_.reset();
}

void PhysicsBody::transformChanged() {
    if (!bullet_ || !bullet_->inWorld) return;
    bullet_->changed = true;
    world_->addStepping(*this);
}

void PhysicsBody::markStepping() {
    if (bullet_ && bullet_->inWorld) world_->addStepping(*this);
}

void PhysicsBody::attachCollider(Collider& collider) {
    collider.body_ = this;
    colliders_.push_back(&collider);
    if (collider.isTrigger()) {
        collider.placeStandalone();  // follows this body's object, pushes nothing
    } else if (!leaving_) {
        rebuildShape();
    }
}

void PhysicsBody::detachCollider(Collider& collider) {
    std::erase(colliders_, &collider);
    if (collider.standalone_) {
        world_->removeStandalone(collider);
        collider.standalone_ = false;
    } else if (!leaving_) {
        rebuildShape();
    }
    collider.body_ = nullptr;
}

void PhysicsBody::rebuildShape() {
    BodyBullet& b = *bullet_;
    while (b.compound.getNumChildShapes() > 0)
        b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    b.children.clear();

    // Child poses in the object's frame; the automatic centre of mass weighs them by their bounds.
    const BodyPose pose = objectPose();
    const Quat toLocal = glm::inverse(pose.rotation);
    Vec3 weighted(0);
    float volume = 0;
    for (Collider* c : colliders_) {
        if (c->isTrigger() || !c->bullet_ || !c->bullet_->shape) continue;
        c->childOffset_ = toLocal * (c->worldCenter() - pose.position);
        c->childRotation_ = toLocal * c->transform().rotation();
        if (!isFinite(c->childOffset_) || !isFinite(c->childRotation_)) {
            // A NaN here would become the body's centre of mass and then its pose.
            world_->reportOnce("collider-nan:" + std::to_string(c->handleId().index),
                               "physics: collider on '" + c->object().name() +
                                   "' has a non-finite pose within its body; it is left out of the body");
            continue;
        }
        btVector3 lo, hi;
        c->bullet_->shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        const float v = extent.x() * extent.y() * extent.z();
        weighted += c->childOffset_ * v;
        volume += v;
        b.children.push_back(c);
    }
    if (!centerOfMassSet_) centerOfMass_ = volume > 0 ? weighted / volume : Vec3(0);
    for (Collider* c : b.children) {
        b.compound.addChildShape(toBullet(c->childOffset_ - centerOfMass_, c->childRotation_),
                                 c->bullet_->shape.get());
    }
    btCollisionShape* shape = &b.compound;
    if (b.children.empty()) {
        shape = &b.empty;
    } else if (b.children.size() == 1 && glm::length(b.children[0]->childOffset_ - centerOfMass_) < 1e-5f &&
               std::abs(glm::dot(b.children[0]->childRotation_, identityRotation())) > 1 - 1e-6f) {
        // One collider centred on the centre of mass: its convex shape serves directly, which is cheaper
        // and lets Bullet sweep it.
        shape = b.children[0]->bullet_->shape.get();
    }
    b.rigid->setCollisionShape(shape);
    // A body that moves more than half its thickness in one step is swept (convex shapes only), so a
    // fast bike does not pass through a thin wall between two steps.
    float thickness = 0;
    if (shape->isConvex()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        thickness = size[size.minAxis()];
    }
    b.rigid->setCcdMotionThreshold(thickness * 0.5f);
    b.rigid->setCcdSweptSphereRadius(thickness * 0.4f);
    updateMass();
    if (b.inWorld) {
        placeFromObject(true);  // the centre of mass may have moved within the object
        refilter();
        markStepping();
    }
}

void PhysicsBody::updateMass() {
    BodyBullet& b = *bullet_;
    btVector3 inertia(0, 0, 0);
    if (!kinematic_) {
        if (b.children.empty()) {
            inertia.setValue(0.1f * mass_, 0.1f * mass_, 0.1f * mass_);  // a ball of 1 m across
        } else {
            b.rigid->getCollisionShape()->calculateLocalInertia(mass_, inertia);
        }
    }
    b.rigid->setMassProps(kinematic_ ? 0 : mass_, inertia);
    b.rigid->updateInertiaTensor();
}

void PhysicsBody::applySettings() {
    if (!bullet_) return;
    btRigidBody& rigid = *bullet_->rigid;
    updateMass();  // sets or clears Bullet's static flag by mass; ours are never static
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setGravity(btVector3(0, useGravity_ && !kinematic_ ? PhysicsWorld::kGravity : 0, 0));
    rigid.setDamping(dampingFor(drag_), dampingFor(angularDrag_));
    auto factor = [&](std::uint8_t bit) { return (freeze_ & bit) ? 0.0f : 1.0f; };
    rigid.setLinearFactor(
        btVector3(factor(kFreezePositionX), factor(kFreezePositionY), factor(kFreezePositionZ)));
    rigid.setAngularFactor(
        btVector3(factor(kFreezeRotationX), factor(kFreezeRotationY), factor(kFreezeRotationZ)));
    if (kinematic_) {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else if (rigid.getActivationState() == DISABLE_DEACTIVATION) {
        rigid.forceActivationState(ACTIVE_TAG);
    }
    markStepping();
}

void PhysicsBody::refilter() {
    BodyBullet& b = *bullet_;
    b.syncedLayer = object().layer();
    if (!b.inWorld) return;
    if (!b.inBullet || !needsBullet()) {
        syncBulletMembership();
        return;
    }
    const int activation = b.rigid->getActivationState();
    world_->bullet_->wakeTouching(*b.rigid);
    world_->bullet_->dynamics.removeRigidBody(b.rigid.get());
    world_->bullet_->dynamics.addRigidBody(b.rigid.get());
    b.rigid->forceActivationState(activation);
}

// A kinematic body that detects no collisions stays out of Bullet's world: nothing can touch it or cast
// at it, and thousands of them parked at one spot (far traffic) would swamp the broadphase with pairs.
void PhysicsBody::syncBulletMembership() {
    BodyBullet& b = *bullet_;
    const bool wanted = b.inWorld && needsBullet();
    if (wanted == b.inBullet) return;
    btDiscreteDynamicsWorld& dynamics = world_->bullet_->dynamics;
    if (wanted) {
        dynamics.addRigidBody(b.rigid.get());
    } else {
        world_->bullet_->wakeTouching(*b.rigid);
        dynamics.removeRigidBody(b.rigid.get());
    }
    b.inBullet = wanted;
}

void PhysicsBody::placeFromObject(bool teleport) {
    BodyBullet& b = *bullet_;
    btRigidBody& rigid = *b.rigid;
    const std::uint64_t version = transform().version();
    if (!teleport && version == b.syncedVersion) {
        if (kinematic_) {
            // Unmoved in this step: at rest, unless it was moved within the last frame (a frame with
            // two steps sees its frame's movement in the first).
            const double sinceMove = scene().clock().physicsTime() - b.seenTime;
            if (sinceMove > world_->longestMoveGap()) b.stepVelocity = Vec3(0);
            previousPose_ = currentPose_;  // standing still: nothing to smooth
        }
        return;
    }
    b.syncedVersion = version;
    const BodyPose pose = objectPose();
    if (!isFinite(pose.position) || !isFinite(pose.rotation)) {
        if (!b.warnedNonFinite) {
            b.warnedNonFinite = true;
            Log::error("physics: the object of the body on '" + object().name() +
                       "' has a non-finite position or rotation; the body stays where it was");
        }
        return;
    }
    const btTransform target = toBullet(pose.position + pose.rotation * centerOfMass_, pose.rotation);
    if (kinematic_) {
        const Vec3 from = fromBullet(rigid.getWorldTransform().getOrigin());
        const Vec3 to = fromBullet(target.getOrigin());
        rigid.setWorldTransform(target);
        // Bullet derives the velocity it pushes with from the last pose to this one, so pushed bodies
        // stay just ahead; what the body reports (contacts, velocity()) is the rate the game moves it
        // at, which a step carrying one or two frames' worth of movement would distort.
        if (teleport || glm::length(to - from) > kTeleportSpeed * kStep ||
            glm::length(b.moveVelocity) > kTeleportSpeed) {
            rigid.setInterpolationWorldTransform(target);
            b.stepVelocity = Vec3(0);
        } else {
            b.stepVelocity = b.moveVelocity;
        }
        previousPose_ = currentPose_;
        currentPose_ = pose;
    } else {
        rigid.setWorldTransform(target);
        rigid.setInterpolationWorldTransform(target);
        rigid.activate(true);
        previousPose_ = currentPose_ = pose;  // no smoothing across a jump
    }
}

void PhysicsBody::observeMove(double when, double longestGap) {
    BodyBullet& b = *bullet_;
    const std::uint64_t version = transform().version();
    if (version == b.seenVersion) return;
    b.seenVersion = version;
    const Vec3 position = transform().position();
    if (!isFinite(position)) return;  // placeFromObject reports it
    const double gap = std::min(when - b.seenTime, longestGap);
    b.moveVelocity = gap > 1e-6 ? (position - b.seenPosition) / static_cast<float>(gap) : Vec3(0);
    if (!isFinite(b.moveVelocity)) b.moveVelocity = Vec3(0);
    b.seenPosition = position;
    b.seenTime = when;
}

void PhysicsBody::restartMoveTracking() {
    BodyBullet& b = *bullet_;
    b.seenVersion = transform().version();
    b.seenPosition = transform().position();
    b.seenTime = scene().clock().gameTime();
    b.moveVelocity = Vec3(0);
}

void PhysicsBody::writePoseToObject() {
    BodyBullet& b = *bullet_;
    previousPose_ = currentPose_;
    if (!b.rigid->isActive()) return;
    const btTransform& t = b.rigid->getWorldTransform();
    const Quat rotation = fromBullet(t.getRotation());
    const Vec3 position = fromBullet(t.getOrigin()) - rotation * centerOfMass_;
    transform().setPositionAndRotation(position, rotation);
    b.syncedVersion = transform().version();
    currentPose_ = {position, rotation};
}

BodyPose PhysicsBody::interpolatedPose(float fraction) const {
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    return {glm::mix(previousPose_.position, currentPose_.position, t),
            glm::slerp(previousPose_.rotation, currentPose_.rotation, t)};
}

Vec3 PhysicsBody::velocity() const {
    if (bullet_ && kinematic_) return bullet_->stepVelocity;
    return bullet_ ? fromBullet(bullet_->rigid->getLinearVelocity()) : pendingVelocity_;
}

void PhysicsBody::setVelocity(const Vec3& velocity) {
    if (!validVector(velocity, object(), "velocity")) return;
    if (!bullet_) {
        pendingVelocity_ = velocity;
        if (velocity != Vec3(0)) pendingSleep_ = false;
        return;
    }
    // Bullet scales forces and impulses by the freeze factors, not a velocity set outright.
    bullet_->rigid->setLinearVelocity(toBullet(velocity) * bullet_->rigid->getLinearFactor());
    bullet_->rigid->activate(true);
    markStepping();
}

Vec3 PhysicsBody::angularVelocity() const {
    return bullet_ ? fromBullet(bullet_->rigid->getAngularVelocity()) : Vec3(0);
}

void PhysicsBody::setAngularVelocity(const Vec3& velocity) {
    if (!validVector(velocity, object(), "angular velocity") || !bullet_) return;
    bullet_->rigid->setAngularVelocity(toBullet(velocity) * bullet_->rigid->getAngularFactor());
    bullet_->rigid->activate(true);
    markStepping();
}

void PhysicsBody::addForce(const Vec3& force) {
    if (!validVector(force, object(), "force") || !bullet_ || kinematic_) return;
    bullet_->rigid->applyCentralForce(toBullet(force));
    bullet_->rigid->activate(true);
    markStepping();
}

void PhysicsBody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint) {
    if (!validVector(force, object(), "force") || !validVector(worldPoint, object(), "force position") ||
        !bullet_ || kinematic_)
        return;
    btRigidBody& rigid = *bullet_->rigid;
    rigid.applyForce(toBullet(force), toBullet(worldPoint) - rigid.getCenterOfMassPosition());
    rigid.activate(true);
    markStepping();
}

void PhysicsBody::addTorque(const Vec3& torque) {
    if (!validVector(torque, object(), "torque") || !bullet_ || kinematic_) return;
    bullet_->rigid->applyTorque(toBullet(torque));
    bullet_->rigid->activate(true);
    markStepping();
}

void PhysicsBody::setMass(float kilograms) {
    if (!std::isfinite(kilograms) || kilograms <= 0) {
        Log::error("physics: mass of the body on '" + object().name() + "' must be above 0; mass unchanged");
        return;
    }
    mass_ = kilograms;
    if (bullet_) updateMass();
    markStepping();
}

void PhysicsBody::setDrag(float drag) {
    if (!validDrag(drag, object(), "drag")) return;
    drag_ = drag;
    applySettings();
}

void PhysicsBody::setAngularDrag(float drag) {
    if (!validDrag(drag, object(), "angular drag")) return;
    angularDrag_ = drag;
    applySettings();
}

void PhysicsBody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    applySettings();
    if (bullet_ && on) bullet_->rigid->activate(true);
    markStepping();
}

void PhysicsBody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (!bullet_) return;
    btRigidBody& rigid = *bullet_->rigid;
    if (bullet_->inBullet) {
        world_->bullet_->dynamics.removeRigidBody(&rigid);
        bullet_->inBullet = false;
    }
    if (kinematic) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Let go at the speed it was being moved with.
        rigid.setLinearVelocity(toBullet(bullet_->stepVelocity));
    }
    applySettings();
    placeFromObject(true);
    restartMoveTracking();
    syncBulletMembership();
    rigid.forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    bullet_->syncedLayer = object().layer();
    markStepping();
}

void PhysicsBody::setFreeze(std::uint8_t axes) {
    freeze_ = axes & kFreezeAll;
    applySettings();
    if (!bullet_) return;
    btRigidBody& rigid = *bullet_->rigid;
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    markStepping();
}

void PhysicsBody::setDetectCollisions(bool on) {
    if (detectCollisions_ == on) return;
    detectCollisions_ = on;
    if (bullet_) refilter();
    markStepping();
}

Vec3 PhysicsBody::centerOfMass() const {
    return centerOfMass_;
}

void PhysicsBody::setCenterOfMass(const Vec3& local) {
    if (!validVector(local, object(), "centre of mass")) return;
    centerOfMassSet_ = true;
    centerOfMass_ = local;
    if (bullet_) rebuildShape();
}

void PhysicsBody::resetCenterOfMass() {
    centerOfMassSet_ = false;
    if (bullet_) rebuildShape();
}

void PhysicsBody::setPositionIterations(int count) {
    positionIterations_ = std::max(1, count);
}

void PhysicsBody::setVelocityIterations(int count) {
    velocityIterations_ = std::max(1, count);
}

bool PhysicsBody::isSleeping() const {
    return bullet_ && bullet_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBody::sleep() {
    if (kinematic_) return;
    if (!bullet_) {
        pendingSleep_ = true;  // a prop reset while hidden sleeps once shown
        return;
    }
    btRigidBody& rigid = *bullet_->rigid;
    // A pose just set on the object is taken now: taking it at the next step would wake the body.
    placeFromObject(false);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.forceActivationState(ISLAND_SLEEPING);
    // Bullet refreshes the bounds of awake bodies only; casts and contacts must find it where it sleeps.
    if (bullet_->inBullet) world_->bullet_->dynamics.updateSingleAabb(&rigid);
    markStepping();
}

void PhysicsBody::wakeUp() {
    pendingSleep_ = false;
    if (bullet_ && !kinematic_ && !bullet_->rigid->isActive()) bullet_->rigid->activate(true);
    markStepping();
}

}  // namespace engine
