#include "kits/chase_camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "kits/kit_math.h"

namespace kits {
namespace {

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

void ChaseCamera::place(float dt, bool immediate) {
    engine::SceneObject* target = target_.get();
    if (!target) return;
    const engine::BodyPose pose = drawnPose(*target);
    const engine::Vec3 heading = flatHeading(pose.rotation);
    const View& v = views[static_cast<std::size_t>(view_)];

    // The heading is eased as an angle (the camera swings round the bike, never through it), the
    // view's distances as lengths; both relative to the target, so speed alone leaves no lag.
    const float yaw = std::atan2(heading.x, heading.z);
    if (immediate) {
        yaw_ = yaw;
        shape_ = v;
    } else {
        const float turn = std::remainder(yaw - yaw_, 2 * glm::pi<float>());
        yaw_ += turn * easing(dt, positionSmoothingSeconds);
        const float k = easing(dt, positionSmoothingSeconds);
        shape_.distance += (v.distance - shape_.distance) * k;
        shape_.height += (v.height - shape_.height) * k;
        shape_.lookAhead += (v.lookAhead - shape_.lookAhead) * easing(dt, aimSmoothingSeconds);
    }
    const engine::Vec3 along(std::sin(yaw_), 0, std::cos(yaw_));
    const engine::Vec3 base = pose.position;
    engine::Vec3 position = base - along * shape_.distance + engine::Vec3(0, shape_.height, 0);
    const engine::Vec3 aim = base + along * shape_.lookAhead + engine::Vec3(0, 1, 0);

    // Keep a clear line from just above the target to the camera: a wall in between pulls it in.
    const engine::Vec3 from = base + engine::Vec3(0, 1, 0);
    const engine::Vec3 toCamera = position - from;
    const float reach = glm::length(toCamera);
    const float radius = collisionRadius > 0 ? collisionRadius : 0.3f;
    engine::RayHit hit;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::of(scene());
    const std::uint32_t layers = obstacleLayers != 0 ? obstacleLayers : physics.defaultRaycastLayers();
    if (reach > 1e-3f && physics.sphereCast(from, radius, toCamera / reach, reach, layers, hit) &&
        !(hit.collider && hit.collider->transform().isUnder(target->transform()))) {
        position = from + toCamera / reach * std::max(0.0f, hit.distance);
    }
    engine::Transform& t = transform();
    t.setPosition(position);
    t.lookAt(aim);
    placed_ = true;
}

}  // namespace kits
