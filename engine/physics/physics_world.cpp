#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"

namespace engine {
// Removal from a list whose entries know their index: the last entry takes the gap.
template <class Item>
void PhysicsWorld::swapRemove(std::vector<Item*>& list, Item& item) {
    const std::size_t index = item.worldIndex_;
    list[index] = list.back();
    list[index]->worldIndex_ = index;
    list.pop_back();
}

WorldBullet::WorldBullet(PhysicsWorld& owner) : world(owner) {
    dynamics.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
    dynamics.getPairCache()->setOverlapFilterCallback(this);
    dynamics.setForceUpdateAllAabbs(false);  // static colliders refresh their own bounds when moved
}

WorldBullet::~WorldBullet() = default;

bool WorldBullet::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    return world.pairAllowed(objectA->getUserPointer(), objectB->getUserPointer());
}

void WorldBullet::wakeTouching(const btCollisionObject& object) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == &object   ? m->getBody1()
                                         : m->getBody1() == &object ? m->getBody0()
                                                                    : nullptr;
        if (other && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
            if (PhysicsBody* body = ownerOf(*other).body) body->markStepping();
        }
    }
}

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (auto* existing = scene.system<PhysicsWorld>()) return *existing;
    return scene.addSystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(scene)));
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene),
      bullet_(std::make_unique<WorldBullet>(*this)),
      contacts_(std::make_unique<ContactTracker>()),
      wheelGathering_(std::make_unique<WheelGathering>()),
      lastFrameTime_(scene.clock().gameTime()) {
    matrix_.fill(kAllLayers);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene destroys its objects before its systems; anything left still lets go of Bullet first.
    while (!bodies_.empty()) bodies_.back()->leaveWorld();
    while (!standalone_.empty()) standalone_.back()->leaveWorld();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (!Layers::isValid(a) || !Layers::isValid(b)) return false;
    return (matrix_[a] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (!Layers::isValid(a) || !Layers::isValid(b)) {
        Log::error("physics: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " are not both in 0..31; the collision matrix is unchanged");
        return;
    }
    if (layersCollide(a, b) == collide) return;
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    // Pairs already found were let through by the old matrix: every object is filtered again.
    for (PhysicsBody* body : bodies_) body->refilter();
    for (Collider* collider : standalone_) {
        btCollisionObject& object = collider->bullet_->object;
        bullet_->dynamics.removeCollisionObject(&object);
        bullet_->dynamics.addCollisionObject(&object);
    }
}

bool PhysicsWorld::pairAllowed(const void* ownerA, const void* ownerB) const {
    const auto& a = *static_cast<const CollisionOwner*>(ownerA);
    const auto& b = *static_cast<const CollisionOwner*>(ownerB);
    PhysicsBody* bodyA = a.body ? a.body : a.collider->body();
    PhysicsBody* bodyB = b.body ? b.body : b.collider->body();
    if (!bodyA && !bodyB) return false;  // static geometry never reports against itself
    if (bodyA == bodyB) return false;    // a body's own trigger
    if ((a.body && a.body->bullet_->children.empty()) || (b.body && b.body->bullet_->children.empty()))
        return false;  // a body without a collider touches nothing
    if ((bodyA && !bodyA->detectCollisions_) || (bodyB && !bodyB->detectCollisions_)) return false;
    const bool triggerA = a.collider && a.collider->isTrigger();
    const bool triggerB = b.collider && b.collider->isTrigger();
    if (!triggerA && !triggerB) {
        // Solid against solid needs something the solver can move.
        if ((!bodyA || bodyA->kinematic_) && (!bodyB || bodyB->kinematic_)) return false;
    }
    const int layerA = bodyA && a.body ? bodyA->object().layer() : a.collider->object().layer();
    const int layerB = bodyB && b.body ? bodyB->object().layer() : b.collider->object().layer();
    return layersCollide(layerA, layerB);
}

void PhysicsWorld::addBody(PhysicsBody& body) {
    body.worldIndex_ = bodies_.size();
    bodies_.push_back(&body);
    body.bullet_->inWorld = true;
    body.syncBulletMembership();
    body.transform().addWatcher(body);
    addStepping(body);
}

void PhysicsWorld::removeBody(PhysicsBody& body) {
    btRigidBody* rigid = body.bullet_->rigid.get();
    body.transform().removeWatcher(body);
    removeStepping(body);
    body.bullet_->inWorld = false;
    body.syncBulletMembership();
    contacts_->forget(rigid);
    swapRemove(bodies_, body);
    steppingSorted_ = false;
}

void PhysicsWorld::addStandalone(Collider& collider) {
    collider.worldIndex_ = standalone_.size();
    standalone_.push_back(&collider);
    bullet_->dynamics.addCollisionObject(&collider.bullet_->object);
    collider.bullet_->inWorld = true;
    collider.transform().addWatcher(collider);
}

void PhysicsWorld::removeStandalone(Collider& collider) {
    btCollisionObject* object = &collider.bullet_->object;
    collider.transform().removeWatcher(collider);
    forgetChange(collider);
    bullet_->wakeTouching(*object);
    bullet_->dynamics.removeCollisionObject(object);
    collider.bullet_->inWorld = false;
    contacts_->forget(object);
    swapRemove(standalone_, collider);
}

void PhysicsWorld::addStepping(PhysicsBody& body) {
    if (body.stepping_) return;
    body.stepping_ = true;
    body.steppingSlot_ = stepping_.size();
    stepping_.push_back(&body);
    steppingSorted_ = false;
}

void PhysicsWorld::removeStepping(PhysicsBody& body) {
    if (!body.stepping_) return;
    body.stepping_ = false;
    const std::size_t slot = body.steppingSlot_;
    stepping_[slot] = stepping_.back();
    stepping_[slot]->steppingSlot_ = slot;
    stepping_.pop_back();
    steppingSorted_ = false;
}

bool PhysicsWorld::settled(const PhysicsBody& body) const {
    const BodyBullet& b = *body.bullet_;
    if (b.changed || !body.wheels_.empty()) return false;  // wheels cast every step
    const std::uint64_t version = body.transform().version();
    if (version != b.syncedVersion) return false;
    if (body.kinematic_) {
        // Standing still for longer than a move gap: its velocity is 0 and there is nothing to smooth,
        // which is what every later step would find again.
        return version == b.seenVersion && scene_.clock().physicsTime() - b.seenTime > longestMoveGap() &&
               b.stepVelocity == Vec3(0) && body.previousPose_.position == body.currentPose_.position &&
               body.previousPose_.rotation == body.currentPose_.rotation;
    }
    // Asleep through a whole step: Bullet wakes it through its motion state, the game through the body.
    return b.asleepAtStep && !b.rigid->isActive();
}

void PhysicsWorld::dropSettled() {
    // Backwards: a removal moves the last entry, already looked at, into the gap.
    for (std::size_t i = stepping_.size(); i-- > 0;) {
        if (settled(*stepping_[i])) removeStepping(*stepping_[i]);
    }
}

void PhysicsWorld::noteChanged(Collider& collider) {
    if (collider.changed_) return;
    collider.changed_ = true;
    collider.changedSlot_ = changedColliders_.size();
    changedColliders_.push_back(&collider);
}

void PhysicsWorld::forgetChange(Collider& collider) {
    if (!collider.changed_) return;
    collider.changed_ = false;
    changedColliders_[collider.changedSlot_] = nullptr;
}

void PhysicsWorld::followChangedColliders() {
    std::erase(changedColliders_, nullptr);
    std::sort(changedColliders_.begin(), changedColliders_.end(),
              [](const Collider* a, const Collider* b) { return a->worldIndex_ < b->worldIndex_; });
    for (Collider* collider : changedColliders_) {
        collider->changed_ = false;
        collider->followObject();  // reads a changed pose, so later moves above it reach it again
    }
    changedColliders_.clear();
}

void PhysicsWorld::syncBeforeStep(float seconds) {
    // Moves made since the last look (by the last step's contact reports) count from that step.
    observeKinematicMoves(scene_.clock().physicsTime() - Clock::kPhysicsStep);
    if (!steppingSorted_) {
        std::sort(stepping_.begin(), stepping_.end(),
                  [](const PhysicsBody* a, const PhysicsBody* b) { return a->worldIndex_ < b->worldIndex_; });
        for (std::size_t i = 0; i < stepping_.size(); ++i) stepping_[i]->steppingSlot_ = i;
        steppingSorted_ = true;
    }
    // By index: re-filing a body in Bullet wakes the bodies touching it, which join the list.
    for (std::size_t i = 0; i < stepping_.size(); ++i) {
        PhysicsBody* body = stepping_[i];
        body->bullet_->changed = false;
        body->transform().worldMatrix();  // read, so later moves above it reach it again
        if (body->object().layer() != body->bullet_->syncedLayer) body->refilter();
        body->placeFromObject(false);
    }
    followChangedColliders();
    // Wheels read the ground where everything now stands; each body's wheels cast before any pushes.
    // A kinematic body's wheels keep their ground hits current but push nothing.
    for (std::size_t i = 0; i < stepping_.size(); ++i) {
        PhysicsBody* body = stepping_[i];
        if (body->wheels_.empty()) continue;
        int grounded = 0;
        gatherAroundWheels(*body);
        for (VehicleWheel* wheel : body->wheels_) {
            wheel->castSuspension(*this);
            if (wheel->isGrounded()) ++grounded;
        }
        forgetWheelGathering();
        if (grounded == 0 || body->kinematic_) continue;
        // A parked car may sleep; a motor torque wakes it.
        if (body->isSleeping()) {
            const bool driven =
                std::any_of(body->wheels_.begin(), body->wheels_.end(),
                            [](const VehicleWheel* w) { return w->isLive() && w->motorTorque != 0; });
            if (!driven) continue;
            body->wakeUp();
        }
        for (VehicleWheel* wheel : body->wheels_) wheel->applyForces(seconds, grounded);
    }
    int iterations = 1;
    for (PhysicsBody* body : stepping_) {
        if (body->kinematic_) continue;
        BodyBullet& b = *body->bullet_;
        b.stepVelocity = fromBullet(b.rigid->getLinearVelocity());
        b.asleepAtStep = !b.rigid->isActive();
        if (!b.asleepAtStep) {
            iterations = std::max(iterations, body->positionIterations_ + body->velocityIterations_);
        }
    }
    bullet_->dynamics.getSolverInfo().m_numIterations = std::min(iterations, kMaxSolverIterations);
}

void PhysicsWorld::writeBackAfterStep() {
    // Every body Bullet moved is on the list by now: an awake one at the step's start, or one it woke,
    // which its motion state put there.
    for (PhysicsBody* body : stepping_) {
        if (!body->kinematic_) body->writePoseToObject();
    }
}

double PhysicsWorld::longestMoveGap() const {
    return std::max(Clock::kPhysicsStep, lastFrameDelta_) + Clock::kEpsilon;
}

void PhysicsWorld::observeKinematicMoves(double when) {
    const double longestGap = longestMoveGap();
    for (PhysicsBody* body : stepping_) {
        if (body->kinematic_) body->observeMove(when, longestGap);
    }
}

void PhysicsWorld::pollInput() {
    // What moved since the last frame began was moved by that frame's hooks, calls and routines.
    observeKinematicMoves(lastFrameTime_);
    const Clock& clock = scene_.clock();
    lastFrameDelta_ = clock.gameTime() - lastFrameTime_;
    lastFrameTime_ = clock.gameTime();
}

void PhysicsWorld::physicsStep(float seconds) {
    syncBeforeStep(seconds);
    bullet_->dynamics.stepSimulation(seconds, 0);
    writeBackAfterStep();
    dropSettled();
    contacts_->gather(bullet_->dispatcher);
}

void PhysicsWorld::afterPhysicsStep() {
    observeKinematicMoves(scene_.clock().physicsTime());  // moved by the physics-step hooks
    contacts_->deliver();
}

void PhysicsWorld::raiseTriggerReports(Collider& volume, Collider& other, bool enter) {
    ContactTracker::raiseTrigger(volume, other, enter);
}

void PhysicsWorld::raiseContactReports(Collider& a, Collider& b, const Vec3& relativeVelocity) {
    ContactTracker::raiseContact(a, b, relativeVelocity);
}

int PhysicsWorld::solverIterations() const {
    return bullet_->dynamics.getSolverInfo().m_numIterations;
}

float PhysicsWorld::stepFraction() const {
    const Clock& clock = scene_.clock();
    const double fraction = (clock.gameTime() - clock.physicsTime()) / Clock::kPhysicsStep;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

void PhysicsWorld::reportOnce(const std::string& kind, const std::string& message) const {
    if (reported_.insert(kind).second) Log::error(message);
}

}  // namespace engine
