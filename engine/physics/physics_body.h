#pragma once
// A rigid body: its object and the colliders on it and below it move as one. A dynamic body is moved
// by the physics and writes its pose to the object after every step (a position the game sets on the
// object is a teleport, velocity kept). A kinematic body follows its object's transform, which the
// game sets, and pushes dynamic bodies as it goes; its velocity is what that movement implies.
// Settings survive the body leaving and re-entering the world (hide and show); velocities do not.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/types.h"

namespace engine {

class Collider;
class PhysicsWorld;
class VehicleWheel;
struct BodyBullet;

// Axes along which a body may not move or about which it may not turn (world axes), as bits.
enum BodyFreeze : std::uint8_t {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 0,
    kFreezePositionY = 1 << 1,
    kFreezePositionZ = 1 << 2,
    kFreezeRotationX = 1 << 3,
    kFreezeRotationY = 1 << 4,
    kFreezeRotationZ = 1 << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct BodyPose {
    Vec3 position{0};
    Quat rotation = identityRotation();
};

class PhysicsBody : public Component, private TransformWatcher {
  public:
    PhysicsBody();
    ~PhysicsBody() override;

    // Motion, world space. Non-finite values are refused with an error line. Setting either wakes the
    // body; on a kinematic body they are overwritten by its next move.
    Vec3 velocity() const;  // metres per second
    void setVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(const Vec3& velocity);
    // Forces act during the next physics step only; newtons, world space.
    void addForce(const Vec3& force);
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint);
    void addTorque(const Vec3& torque);  // newton metres, world axes

    float mass() const { return mass_; }
    void setMass(float kilograms);  // > 0
    // Each step of dt scales the velocity by 1 / (1 + drag x dt); per second, >= 0.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    std::uint8_t freeze() const { return freeze_; }  // BodyFreeze bits
    void setFreeze(std::uint8_t axes);
    // Off: the body's colliders touch nothing and casts pass through them; it still moves.
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool on);

    // Centre of mass in the object's own space (metres). Until set it is the volume-weighted centre
    // of the colliders; resetCenterOfMass goes back to that.
    Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();

    // Smoothing between physics steps for a drawing backend: with interpolation on, draw the body at
    // interpolatedPose(PhysicsWorld::stepFraction()).
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on) { interpolate_ = on; }
    const BodyPose& previousPose() const { return previousPose_; }  // after the step before the last
    const BodyPose& currentPose() const { return currentPose_; }    // after the last step
    BodyPose interpolatedPose(float fraction) const;                // 0 previous .. 1 current

    // Solver iteration counts (>= 1). Bullet solves every body together, so a step runs the sum of
    // the two counts of the most demanding awake dynamic body (see PhysicsWorld::solverIterations).
    int positionIterations() const { return positionIterations_; }
    void setPositionIterations(int count);
    int velocityIterations() const { return velocityIterations_; }
    void setVelocityIterations(int count);

    // A sleeping body does not move until touched, pushed or given a velocity or force. Put to sleep
    // while out of the world (its object hidden), it enters the world asleep.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // The wheels driving this body (VehicleWheel components on it or below it), in the order they came.
    const std::vector<VehicleWheel*>& wheels() const { return wheels_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }

    void onActivate() override;
    void onDeactivate() override;

    // The Bullet side, for engine/physics itself (opaque elsewhere); null while out of the world.
    BodyBullet* bulletState() const { return bullet_.get(); }

  private:
    friend class Collider;
    friend class ContactTracker;
    friend class PhysicsWorld;
    friend class VehicleWheel;
    friend struct AwakeSignal;
    friend struct WorldBullet;

    void enterWorld();
    void leaveWorld();
    // Rebuilds the compound from the attached colliders (mass, inertia, centre of mass follow).
    void rebuildShape();
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void applySettings();  // mass, drag, gravity, freeze, flags onto the Bullet body
    void refilter();       // pair filtering changed: out of the broadphase and back
    // In Bullet's world unless kinematic without collision detection.
    bool needsBullet() const { return !(kinematic_ && !detectCollisions_); }
    void syncBulletMembership();
    void updateMass();
    BodyPose objectPose() const;  // the object's world pose, without scale
    void placeFromObject(bool teleport);
    // Kinematic: notes a move of the object made at game time `when`, at most `longestGap` seconds
    // after the one before it (a frame or a step: it stood still before that).
    void observeMove(double when, double longestGap);
    void restartMoveTracking();
    void writePoseToObject();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool detectCollisions_ = true;
    bool interpolate_ = false;
    std::uint8_t freeze_ = kFreezeNone;
    int positionIterations_ = 6;
    int velocityIterations_ = 1;
    bool centerOfMassSet_ = false;
    Vec3 centerOfMass_{0};       // in use: set, or computed from the colliders
    Vec3 pendingVelocity_{0};    // set while out of the world: applied on entry
    bool pendingSleep_ = false;  // put to sleep while out of the world: asleep on entry
    BodyPose previousPose_, currentPose_;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<BodyBullet> bullet_;
    std::vector<Collider*> colliders_;  // compound children and triggers following this body
    std::vector<VehicleWheel*> wheels_;
    std::size_t worldIndex_ = 0;
    // Each step looks only at the world's stepping bodies: awake dynamic ones, kinematic ones moved
    // lately, those with wheels, and any whose object moved or changed layer (the body watches its
    // transform). A parked or sleeping body leaves the list once it has settled (PhysicsWorld::settled).
    void transformChanged() override;
    void markStepping();
    bool stepping_ = false;
    std::size_t steppingSlot_ = 0;  // its place in that list
    bool leaving_ = false;          // letting go of every collider: no compound rebuild per collider
};

}  // namespace engine
