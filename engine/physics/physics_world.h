#pragma once
// The scene's physics world on Bullet. Takes part in the frame as a FrameSystem: in the physics step
// it moves kinematic bodies to their objects, runs the wheels, steps the world by 0.02 s and writes
// dynamic poses back to their objects; after the components' physics-step hooks it raises the step's
// contact and trigger reports. Added to the scene on first use (the first body or collider asks).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/types.h"

namespace engine {

class Collider;
class ContactTracker;
class PhysicsBody;
class Scene;
struct WorldBullet;

struct RayHit {
    Vec3 point{0};       // world space
    Vec3 normal{0};      // world space, unit, of the surface hit
    float distance = 0;  // metres along the cast from its origin (a sphere cast: its centre's travel)
    Ref<Collider> collider;
    Ref<PhysicsBody> body;  // the collider's body, empty for a static collider
};

class PhysicsWorld : public FrameSystem {
  public:
    static constexpr float kGravity = -9.81f;        // metres per second squared, along Y
    static constexpr int kMaxSolverIterations = 30;  // per step, whatever the bodies ask for
    static constexpr float kMaxCastDistance = 1e5f;  // metres; longer (or infinite) casts are cut to it
    static constexpr std::uint32_t kAllLayers = ~std::uint32_t{0};

    // The scene's one physics world, added on first use.
    static PhysicsWorld& of(Scene& scene);
    ~PhysicsWorld() override;

    void pollInput() override;
    void physicsStep(float seconds) override;
    void afterPhysicsStep() override;

    // Collision matrix of the 32 layers; every pair collides until told otherwise. Symmetric.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);
    // Casts that name no mask use this one (all layers until set). The scene leaves out the layers of
    // moving things (traffic vehicles, the bike) so that a ground ray cast from above a vehicle finds
    // the ground under it, not its roof.
    std::uint32_t defaultRaycastLayers() const { return defaultRaycastLayers_; }
    void setDefaultRaycastLayers(std::uint32_t mask) { defaultRaycastLayers_ = mask; }

    // Nearest hit of a ray from origin along direction (any length but 0) within maxDistance, against
    // the colliders whose object's layer is in layerMask. Triggers, inactive objects and bodies with
    // collision detection off are not hit, nor is a collider the cast starts inside or touching (a
    // vehicle casting from its own position sees past its own body). False, hit untouched, when
    // nothing is hit or the cast is bad (zero or non-finite direction, non-finite origin, negative
    // distance: an error line).
    bool rayCast(const Vec3& origin, const Vec3& direction, float maxDistance, RayHit& hit) const;
    bool rayCast(const Vec3& origin, const Vec3& direction, float maxDistance, std::uint32_t layerMask,
                 RayHit& hit) const;
    // The same for a sphere of that radius (> 0) swept along the ray; colliders the sphere already
    // overlaps at the origin are not hit.
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    RayHit& hit) const;
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    std::uint32_t layerMask, RayHit& hit) const;

    // Scripted play (the automation console): raises at once, on both sides, the reports a real
    // enter or exit of `other` into the trigger `volume`, or a real contact of a and b, would raise.
    // relativeVelocity is b's velocity relative to a, metres per second.
    void raiseTriggerReports(Collider& volume, Collider& other, bool enter);
    void raiseContactReports(Collider& a, Collider& b, const Vec3& relativeVelocity);

    // How far the game clock is between the last physics step and the next, 0..1: the fraction a
    // renderer blends interpolated bodies by.
    float stepFraction() const;

    // The bodies in the world now (a drawing backend smooths the interpolated ones); the view is
    // transient: bodies entering or leaving the world change it.
    const std::vector<PhysicsBody*>& bodies() const { return bodies_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    // The bodies the next step looks at (see PhysicsBody's stepping list); the others cost it nothing.
    std::size_t steppingBodyCount() const { return stepping_.size(); }
    // Solver iterations of the last step: the most any awake dynamic body asked for.
    int solverIterations() const;

  private:
    friend class Collider;
    friend class PhysicsBody;
    friend class VehicleWheel;
    friend struct WorldBullet;

    explicit PhysicsWorld(Scene& scene);
    void addBody(PhysicsBody& body);
    void removeBody(PhysicsBody& body);
    void addStandalone(Collider& collider);
    void removeStandalone(Collider& collider);
    void addStepping(PhysicsBody& body);
    void removeStepping(PhysicsBody& body);
    // After a step: a body with nothing left to do for it until it moves, is moved or wakes.
    bool settled(const PhysicsBody& body) const;
    void dropSettled();
    void noteChanged(Collider& collider);
    void forgetChange(Collider& collider);
    void followChangedColliders();
    template <class Item>
    static void swapRemove(std::vector<Item*>& list, Item& item);
    bool pairAllowed(const void* ownerA, const void* ownerB) const;
    void syncBeforeStep(float seconds);
    // Notes where the game has moved kinematic bodies to, stamped with when it moved them.
    void observeKinematicMoves(double when);
    // Seconds between two moves of a body the game moves every frame or every step.
    double longestMoveGap() const;
    void writeBackAfterStep();
    // One error line per kind of fault, so a fault repeated every frame does not flood the log.
    void reportOnce(const std::string& kind, const std::string& message) const;
    bool validCast(const Vec3& origin, const Vec3& direction, float maxDistance, const char* what) const;
    // A wheel's suspension ray: what the body may stand on (its layer's row of the matrix, no
    // triggers, never the body itself).
    bool castWheel(const Vec3& origin, const Vec3& direction, float length, const PhysicsBody& self,
                   RayHit& hit) const;
    // A body's wheels cast together: one walk of the broadphase gathers what lies round all of their
    // rays, and each ray then meets, in the walk's order and by its test, what a walk of its own would
    // have met, so every ray finds exactly the same hit at a quarter of the walks.
    void gatherAroundWheels(const PhysicsBody& body) const;
    void forgetWheelGathering() const;
    struct WheelGathering;

    Scene& scene_;
    std::unique_ptr<WorldBullet> bullet_;
    std::unique_ptr<ContactTracker> contacts_;
    std::unique_ptr<WheelGathering> wheelGathering_;
    std::array<std::uint32_t, Layers::kCount> matrix_;  // bit b of row a: layers a and b collide
    std::uint32_t defaultRaycastLayers_ = kAllLayers;
    double lastFrameTime_ = 0;   // game time of the last frame's hooks
    double lastFrameDelta_ = 0;  // and its length, seconds
    std::vector<PhysicsBody*> bodies_;
    std::vector<Collider*> standalone_;  // static colliders and triggers
    // The bodies and standalone colliders each step looks at, kept in the order of bodies_ and
    // standalone_ when walked (a layer change re-files a body in Bullet, and Bullet's order is kept).
    std::vector<PhysicsBody*> stepping_;
    bool steppingSorted_ = true;
    std::vector<Collider*> changedColliders_;  // with holes for colliders gone since
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace engine
