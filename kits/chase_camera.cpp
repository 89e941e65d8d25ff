#include "kits/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace kits {
namespace {

// Share of the way to close in one frame of dt for an easing with that time constant.
float easing(float dt, float seconds) {
    if (!(seconds > 0)) return 1;
    return 1 - std::exp(-std::max(0.0f, dt) / seconds);
}

// The target's heading on the ground plane; a target pointing straight up or down keeps world forward.
engine::Vec3 flatHeading(const engine::Quat& rotation) {
    engine::Vec3 f = rotation * engine::kForward;
    f.y = 0;
    const float n = glm::length(f);
    return n > 1e-3f ? f / n : engine::kForward;
}

// Where the target is drawn: a body smoothed between physics steps is drawn between its last two
// poses, and the camera must sit on that drawn pose or the bike shakes on screen.
engine::BodyPose drawnPose(engine::SceneObject& target) {
    const engine::PhysicsBody* body = target.get<engine::PhysicsBody>();
    if (body && body->interpolate() && !body->isKinematic() && body->isLive() &&
        body->currentPose().position == target.transform().position()) {
        return body->interpolatedPose(engine::PhysicsWorld::of(target.scene()).stepFraction());
    }
    return {target.transform().position(), target.transform().rotation()};
}

}  // namespace

void ChaseCamera::follow(engine::Ref<engine::SceneObject> target) {
    target_ = target;
    placed_ = false;  // the next frame jumps to the new target rather than flying across the city
}

void ChaseCamera::nextView() {
    setView(view_ + 1);
}

void ChaseCamera::setView(int view) {
    view_ = ((view % kViewCount) + kViewCount) % kViewCount;
}

void ChaseCamera::snap() {
    place(0, true);
}

void ChaseCamera::onFrame() {
    place(time().frameDelta(), !placed_);
}

engine::Vec3 ChaseCamera::desiredPosition(const engine::BodyPose& pose, engine::Vec3& aim) const {
    const View& v = views[static_cast<std::size_t>(view_)];
    const engine::Vec3 heading = flatHeading(pose.rotation);
    const engine::Vec3 base = pose.position;
    aim = base + heading * v.lookAhead + engine::Vec3(0, 1, 0);
    return base - heading * v.distance + engine::Vec3(0, v.height, 0);
}

void ChaseCamera::place(float dt, bool immediate) {
    engine::SceneObject* target = target_.get();
    if (!target) return;
    const engine::BodyPose pose = drawnPose(*target);
    engine::Vec3 aim;
    const engine::Vec3 wanted = desiredPosition(pose, aim);

    // Eased relative to the target, so a fast target does not leave the camera behind: only turns and
    // view changes are smoothed.
    engine::Transform& t = transform();
    const engine::Vec3 base = pose.position;
    const engine::Vec3 offset =
        immediate ? wanted - base
                  : glm::mix(smoothedOffset_, wanted - base, easing(dt, positionSmoothingSeconds));
    const engine::Vec3 aimOffset =
        immediate ? aim - base : glm::mix(smoothedAim_, aim - base, easing(dt, aimSmoothingSeconds));
    smoothedOffset_ = offset;
    smoothedAim_ = aimOffset;
    engine::Vec3 position = base + offset;

    // Keep a clear line from just above the target to the camera: a wall in between pulls it in.
    const engine::Vec3 from = base + engine::Vec3(0, 1, 0);
    const engine::Vec3 toCamera = position - from;
    const float reach = glm::length(toCamera);
    const float radius = collisionRadius > 0 ? collisionRadius : 0.3f;
    engine::RayHit hit;
    if (reach > 1e-3f &&
        engine::PhysicsWorld::of(scene()).sphereCast(from, radius, toCamera / reach, reach, obstacleLayers,
                                                     hit) &&
        !(hit.collider && hit.collider->transform().isUnder(target->transform()))) {
        position = from + toCamera / reach * std::max(0.0f, hit.distance);
    }
    t.setPosition(position);
    t.lookAt(base + smoothedAim_);
    placed_ = true;
}

}  // namespace kits
