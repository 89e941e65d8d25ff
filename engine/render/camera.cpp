/*
 * Turns a camera's settings into matrices and a six-plane view volume, and picks the camera a
 * scene is seen through. Both the projection and the volume take their values from lens(), which
 * clamps bad settings, so culling and drawing use the same frustum. ViewVolume::sees then tests a
 * box by layer, by distance and by plane, cheapest first. Cameras register with the scene's
 * VisibilitySystem when created, and findMain and active walk that list.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/visibility_system.h"

namespace engine {
namespace {

constexpr float kMinFov = 1, kMaxFov = 179;  // degrees
constexpr float kMinNear = 0.001f;           // metres
constexpr float kMinDepth = 0.001f;          // metres between the near and far planes
constexpr float kMaxFar = 1e6f;              // metres; an infinite far plane would break the projection
constexpr float kMinAspect = 0.01f, kMaxAspect = 100;  // width / height

// The value clamped to lo..hi; NaN gives the fallback.
float clampOr(float value, float lo, float hi, float fallback) {
    // NaN compares false with everything, so std::clamp would hand it back unchanged. Infinities
    // are clamped to the nearer end.
    return std::isnan(value) ? fallback : std::clamp(value, lo, hi);
}

}  // namespace

Camera::Lens Camera::lens() const {
    const float fov = clampOr(verticalFov, kMinFov, kMaxFov, 60);
    // Near is settled first because the lower bound of far depends on it: near 0.3 with far 0.1
    // gives a far plane at 0.301.
    const float nearClip = clampOr(nearPlane, kMinNear, kMaxFar - kMinDepth, kMinNear);
    const float farClip =
        clampOr(farPlane, nearClip + kMinDepth, kMaxFar, std::max(1000.0f, nearClip + kMinDepth));
    const float shape = clampOr(aspect, kMinAspect, kMaxAspect, 1);
    // A NaN setting compares unequal to anything, so it is reported too.
    const bool asSet = fov == verticalFov && nearClip == nearPlane && farClip == farPlane && shape == aspect;
    if (!asSet && !loggedBadLens_) {
        loggedBadLens_ = true;
        Log::error("render: camera '" + object().name() + "' has fov " + std::to_string(verticalFov) +
                   ", near " + std::to_string(nearPlane) + ", far " + std::to_string(farPlane) + ", aspect " +
                   std::to_string(aspect) + "; drawing with clamped values, fix the camera settings");
    }
    return {glm::radians(fov), nearClip, farClip, shape};
}

bool Camera::drawsLayer(int layer) const {
    // The validity test must come first, as shifting by a negative count or by 32 or more is
    // undefined.
    return Layers::isValid(layer) && (drawnLayers >> layer & 1u);
}

bool Camera::isVisible(const BoundingBox& worldBounds, int layer) const {
    // Builds a whole view volume for each call; to test many boxes, take viewVolume() once and ask
    // it.
    return RIDEOUT_CHECK(Layers::isValid(layer), "layer outside 0..31; reads as not visible") &&
           viewVolume().sees(worldBounds, layer);
}

ViewVolume Camera::viewVolume() const {
    const Lens l = lens();
    const Transform& pose = transform();
    ViewVolume v;
    v.eye = pose.position();
    v.cullDistances = cullDistances;
    v.drawnLayers = drawnLayers;
    const Vec3 ahead = glm::normalize(pose.forward());
    const Vec3 up = glm::normalize(pose.up());
    const Vec3 right = glm::normalize(pose.right());
    // Near and far planes face along the view; the four sides pass through the eye, their inward
    // normals tilted from `ahead` by the half angles.
    const float halfHeight = std::tan(l.fovRadians / 2);  // per metre ahead
    const float halfWidth = halfHeight * l.aspect;
    // With a 90 degree view and aspect 1 both half sizes are 1, so the right side's normal is
    // ahead - right. A point 10 ahead and 9 right scores 1, inside; at 11 right it scores -1,
    // outside. The side normals are not unit length, which is harmless because only the sign
    // against the limit counts.
    v.normals = {ahead,
                 -ahead,
                 ahead * halfWidth - right,
                 ahead * halfWidth + right,
                 ahead * halfHeight - up,
                 ahead * halfHeight + up};
    // A point is inside when its dot product with the normal reaches the limit. The far normal
    // points backwards, hence the negative distance; the sides pass through the eye and need no
    // offset.
    const std::array<float, 6> offsets = {l.nearPlane, -l.farPlane, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) v.limits[i] = glm::dot(v.normals[i], v.eye) + offsets[i];
    return v;
}

bool ViewVolume::sees(const BoundingBox& box, int layer) const {
    // Also rejects layers outside the range before the layer is used as an index below.
    if (!drawsLayer(layer)) return false;
    const float cull = cullDistances[static_cast<std::size_t>(layer)];
    if (cull > 0 && box.distanceTo(eye) > cull) return false;
    // Passing all six planes does not prove overlap: a large box near a frustum edge can pass
    // while lying outside. The test errs towards drawing, and a box that touches the frustum is
    // kept.
    for (std::size_t i = 0; i < 6; ++i) {
        const Vec3& n = normals[i];
        // The corner furthest along the normal: if even it is outside the plane, every corner is.
        const Vec3 furthest(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                            n.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(n, furthest) < limits[i]) return false;
    }
    return true;
}

Mat4 Camera::viewMatrix() const {
    const Transform& pose = transform();
    const Vec3 eye = pose.position();
    return glm::lookAtLH(eye, eye + pose.forward(), pose.up());
}

Mat4 Camera::projectionMatrix() const {
    const Lens l = lens();
    return glm::perspectiveLH_NO(l.fovRadians, l.aspect, l.nearPlane, l.farPlane);
}

Camera* Camera::findMain(Scene& scene) {
    // The list also holds cameras that are disabled or on inactive objects, so each one is checked
    // for being live.
    for (Camera* camera : VisibilitySystem::of(scene).cameras()) {
        if (camera && camera->isLive() && (camera->isMain || camera->object().hasTag(kMainTag))) {
            return camera;
        }
    }
    return nullptr;
}

Camera* Camera::active(Scene& scene) {
    // A main camera wins wherever it stands in the list, so the search for any live camera runs
    // only after this one fails.
    if (Camera* main = findMain(scene)) return main;
    for (Camera* camera : VisibilitySystem::of(scene).cameras()) {
        if (camera && camera->isLive()) return camera;
    }
    return nullptr;
}

void Camera::shapeActive(Scene& scene, Vec2 pictureSize) {
    // Written as a negation so that NaN is refused along with zero and negative sizes, before the
    // division. A 1920 by 1080 picture gives about 1.78.
    if (!(pictureSize.x > 0 && pictureSize.y > 0)) return;
    if (Camera* camera = active(scene)) camera->aspect = pictureSize.x / pictureSize.y;
}

void Camera::onCreate() {
    // Registration follows creation, not activation, so switching a camera off and on keeps its
    // place in the order.
    VisibilitySystem::of(scene()).add(*this);
}

void Camera::onDestroyed() {
    // A camera that no registry holds has nothing to leave.
    if (registry_) registry_->remove(*this);
}

}  // namespace engine
