/*
 * Works out, for the dynamic bodies that interpolate, the matrix that moves their renderers from
 * the last step's pose to the blended one. The bodies come from the scene's physics world, and the
 * results go into the caller's map, keyed by renderer.
 */
#include "engine/app/body_smoothing.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_visual.h"

namespace engine {
namespace {

Mat4 rigidMatrix(const Vec3& position, const Quat& rotation) {
    return glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
}

// The last step wrote this pose; anything else means the game placed the object since.
bool stillAtStepPose(const Transform& transform, const BodyPose& pose) {
    constexpr float kSlack = 1e-4f;
    const Quat rotation = transform.rotation();
    // The absolute value is needed because q and -q are the same rotation.
    return glm::all(glm::lessThanEqual(glm::abs(transform.position() - pose.position), Vec3(kSlack))) &&
           std::abs(glm::dot(rotation, pose.rotation)) >= 1 - kSlack;
}

}  // namespace

void collectBodySmoothing(Scene& scene, ModelCorrections& out) {
    out.clear();
    const PhysicsWorld* world = scene.system<PhysicsWorld>();
    if (!world) return;
    const float fraction = world->stepFraction();
    for (PhysicsBody* body : world->bodies()) {
        if (!body || !body->interpolate() || body->isKinematic()) continue;
        const Transform& transform = body->transform();
        if (!stillAtStepPose(transform, body->currentPose())) continue;
        const BodyPose drawn = body->interpolatedPose(fraction);
        // Undoes the object's pose, then applies the drawn one. Without rotation, an object at x =
        // 1 drawn at x = 0.75 gets a shift of -0.25.
        const Mat4 correction = rigidMatrix(drawn.position, drawn.rotation) *
                                glm::inverse(rigidMatrix(transform.position(), transform.rotation()));
        for (MeshVisual* visual : body->object().getAllInSubtree<MeshVisual>()) out[visual] = correction;
    }
}

}  // namespace engine
