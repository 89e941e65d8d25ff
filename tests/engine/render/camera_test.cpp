/*
 * Checks which camera Camera::findMain picks and whether Camera::isVisible agrees with the
 * matrices the same camera hands out. Each test builds its own Scene and queries the cameras
 * directly, without running a frame, so every answer must follow from the settings as they stand
 * at the call. The last test gives a camera settings it cannot use and reads the captured log.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

TEST(MainCamera, FirstEnabledCameraFlaggedOrTaggedMain) {
    Scene scene;
    EXPECT_EQ(Camera::findMain(scene), nullptr) << "no camera yet";

    Camera& plain = scene.createObject("plain").add<Camera>();
    EXPECT_EQ(Camera::findMain(scene), nullptr) << "a camera neither flagged nor tagged is not main";

    SceneObject& chase = scene.createObject("chase");
    chase.setTag(std::string(Camera::kMainTag));
    Camera& chaseCamera = chase.add<Camera>();
    Camera& flagged = scene.createObject("flagged").add<Camera>();
    flagged.isMain = true;
    // The tag and the flag count equally: chase wins over flagged only because it was created
    // earlier.
    EXPECT_EQ(Camera::findMain(scene), &chaseCamera) << "first in creation order";

    // A camera drops out either by being disabled itself or by its object being inactive.
    chaseCamera.setEnabled(false);
    EXPECT_EQ(Camera::findMain(scene), &flagged);
    flagged.object().setActive(false);
    EXPECT_EQ(Camera::findMain(scene), nullptr);

    plain.isMain = true;
    EXPECT_EQ(Camera::findMain(scene), &plain);
    scene.destroyNow(plain.object());
    EXPECT_EQ(Camera::findMain(scene), nullptr) << "a destroyed camera is not found";
}

struct ProbePoint {
    const char* label;
    Vec3 position;  // metres, world
};

// The box test and the projection a backend draws with must agree on what is in view, whichever way the
// camera faces.
TEST(CameraProjection, AgreesWithTheVisibilityTest) {
    Scene scene;
    SceneObject& eye = scene.createObject("eye");
    eye.transform().setPosition({3, 1, -2});
    eye.transform().setEulerDegrees({10, 90, 0});  // pitched down a little, facing +X
    Camera& camera = eye.add<Camera>();
    camera.farPlane = 50;

    const Vec3 ahead = eye.transform().forward(), up = eye.transform().up(), right = eye.transform().right();
    const Vec3 origin = eye.transform().position();
    // Half the view's height one metre ahead, so at 10 m the top edge lies 10 * halfHeight off the
    // axis. Factors of 0.98 and 1.02 put points 2% either side of an edge, clear of rounding.
    const float halfHeight = std::tan(glm::radians(camera.verticalFov / 2));
    const float halfWidth = halfHeight * camera.aspect;
    const std::array<ProbePoint, 8> points{{
        {"straight ahead", origin + ahead * 10.0f},
        {"behind", origin - ahead * 10.0f},
        {"just inside the right edge", origin + ahead * 10.0f + right * (10 * halfWidth * 0.98f)},
        {"just past the right edge", origin + ahead * 10.0f + right * (10 * halfWidth * 1.02f)},
        {"just inside the top edge", origin + ahead * 10.0f + up * (10 * halfHeight * 0.98f)},
        {"just past the bottom edge", origin + ahead * 10.0f - up * (10 * halfHeight * 1.02f)},
        {"just short of the far plane", origin + ahead * 49.0f},
        {"past the far plane", origin + ahead * 51.0f},
    }};
    const Mat4 viewToClip = camera.projectionMatrix() * camera.viewMatrix();
    for (const ProbePoint& p : points) {
        SCOPED_TRACE(p.label);
        const Vec4 clip = viewToClip * Vec4(p.position, 1);
        // In view means x, y and z all lie within -w..w; the point just inside the right edge has
        // x / w near 0.98, the one past it 1.02.
        const bool projectsInside = clip.w > 0 && std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w &&
                                    std::abs(clip.z) <= clip.w;
        // A box whose corners coincide is a single point, so no part of it can reach into view
        // from outside.
        EXPECT_EQ(camera.isVisible(BoundingBox{p.position, p.position}, 0), projectsInside);
    }
}

TEST(CameraProjection, UnusableSettingsAreLoggedOnceAndClamped) {
    LogCapture log;
    Scene scene;
    Camera& camera = scene.createObject("eye").add<Camera>();
    camera.verticalFov = 0;
    camera.nearPlane = -1;
    // Centred on the view axis of an unturned camera, so even a very narrow lens meets it.
    const BoundingBox ahead{{-1, -1, 9}, {1, 1, 11}};
    EXPECT_TRUE(camera.isVisible(ahead, 0)) << "still answers with the narrowest usable lens";
    EXPECT_TRUE(camera.isVisible(ahead, 0));
    // Two bad settings and two calls still add up to a single error.
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "render: camera 'eye'"));
}

}  // namespace
}  // namespace engine
