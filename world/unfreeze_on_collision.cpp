/*
 * Switches a prop between frozen and loose through HasTriggered: onContactBegin sets it, ResetObj
 * clears it, and setSeen reads it to decide how much of the physics follows visibility. The three
 * parts are looked up once in onCreate and checked before each use, so a prop lacking one still
 * runs the rest.
 */
#include "world/unfreeze_on_collision.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/render/mesh_visual.h"

namespace world {

void UnfreezeOnCollision::onCreate() {
    SelfRigidbody = object().get<engine::PhysicsBody>();
    SelfRenderer = object().get<engine::MeshVisual>();
    SelfCollider = object().get<engine::Collider>();
    if (!SelfRigidbody || !SelfRenderer || !SelfCollider) {
        engine::Log::error("UnfreezeOnCollision: prop \"" + object().name() +
                           "\" needs a physics body, a mesh visual and a collider on its own object; "
                           "the missing parts are left alone");
    }
    SpawnPosition = transform().position();
    SpawnRotation = transform().rotation();
    Hide();
    ResetObj(true);
}

void UnfreezeOnCollision::onActivate() {
    ResetObj(false);
}

void UnfreezeOnCollision::ResetObj(bool InitCall) {
    if (!HasTriggered && !InitCall) return;
    HasTriggered = false;
    engine::PhysicsBody* body = SelfRigidbody.get();
    if (body) {
        body->setUseGravity(false);
        body->setFreeze(engine::kFreezeAll);
    }
    if (InitCall) {
        if (body) {
            body->setPositionIterations(1);
            body->setVelocityIterations(1);
        }
    } else {
        // Reached only by a prop that was knocked loose, because the check at the top has returned
        // for an untouched one.
        transform().setPositionAndRotation(SpawnPosition, SpawnRotation);
        // Back at its spawn pose the prop must not carry its old tumble into the next hit.
        if (body && !body->isKinematic()) {
            body->setVelocity(engine::Vec3(0));
            body->setAngularVelocity(engine::Vec3(0));
        }
    }
    // Comes last, so the body is put to rest only after its pose and velocities are final.
    if (body) body->sleep();
}

void UnfreezeOnCollision::onContactBegin(const engine::Contact& contact) {
    // Once loose, further hits change nothing until ResetObj clears the flag.
    if (HasTriggered || contact.otherTag != kPlayerColliderTag) return;
    if (engine::PhysicsBody* body = SelfRigidbody.get()) {
        body->setFreeze(engine::kFreezeNone);
        body->setInterpolate(true);
        body->setUseGravity(true);
        body->wakeUp();
    }
    // Set even without a body, so the next activation still restores the spawn pose.
    HasTriggered = true;
}

void UnfreezeOnCollision::setSeen(bool seen) {
    engine::PhysicsBody* body = SelfRigidbody.get();
    // Without a body the collider also keeps its current state.
    if (!body) return;
    // A loose prop stays dynamic and collidable out of view, so it can finish its fall there.
    if (HasTriggered) {
        body->setInterpolate(seen);
        return;
    }
    body->setDetectCollisions(seen);
    if (SelfCollider) SelfCollider->setEnabled(seen);
    body->setKinematic(!seen);
}

void UnfreezeOnCollision::onSeen() {
    setSeen(true);
}

void UnfreezeOnCollision::onUnseen() {
    setSeen(false);
}

void UnfreezeOnCollision::Show() {
    if (SelfRenderer) SelfRenderer->setEnabled(true);
}

void UnfreezeOnCollision::Hide() {
    if (SelfRenderer) SelfRenderer->setEnabled(false);
}

}  // namespace world
