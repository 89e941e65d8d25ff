/*
 * Puts a chase camera behind a real motorbike in the physics world and measures what it does frame
 * by frame. The fixture builds a single camera object, and each test adds its bikes, hands one to
 * follow() and then either runs frames or snaps the camera into place. Most checks compare the
 * straight-line distance to the bike with the reach the current view asks for, so they hold
 * whatever numbers the views carry. Where the bike is moving fast, that distance is taken to its
 * drawn pose, because the pose of the last physics step can be ahead of the picture.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "kits/chase_camera.h"
#include "kits_world.h"

namespace kits::testing {
namespace {

class ChaseCameraTest : public KitsWorld {
  protected:
    ChaseCameraTest() {
        engine::SceneObject& o = scene.createObject("MainCamera");
        o.setTag("MainCamera");
        o.add<engine::Camera>();
        camera = &o.add<ChaseCamera>();
    }
    // From the camera to where the bike is drawn (between its last two physics poses).
    float distanceToDrawn(const MotorbikeController& bike) const {
        // The world lookup wants a non-const scene, so the const is cast away here; only the step
        // fraction is read.
        const float fraction = engine::PhysicsWorld::of(const_cast<engine::Scene&>(scene)).stepFraction();
        return glm::distance(camera->transform().position(),
                             bike.body()->interpolatedPose(fraction).position);
    }
    float distanceTo(const engine::Transform& t) const {
        return glm::distance(camera->transform().position(), t.position());
    }
    // The view's distance back and height up are the legs of a right triangle, so the reach is its
    // long side: 4 back and 3 up give 5.
    static float viewReach(const ChaseCamera::View& v) {
        return std::sqrt(v.distance * v.distance + v.height * v.height);
    }

    ChaseCamera* camera = nullptr;
};

TEST_F(ChaseCameraTest, KeepsItsDistanceBehindARidingBikeInEveryView) {
    auto& bike = addBike();
    camera->follow(&bike.object());
    bike.throttle = 1;
    for (int view = 0; view < ChaseCamera::kViewCount; ++view) {
        SCOPED_TRACE(view);
        ASSERT_EQ(camera->view(), view);
        run(3);  // settled into the view, bike still speeding up
        const float reach = viewReach(camera->views[static_cast<std::size_t>(view)]);
        // Starting values beyond any real distance, so the first sample replaces both.
        float nearest = 1e9f, furthest = 0;
        for (int i = 0; i < frames(2); ++i) {
            run(kFrame);
            nearest = std::min(nearest, distanceToDrawn(bike));
            furthest = std::max(furthest, distanceToDrawn(bike));
            const Vec3 toBike = bike.transform().position() - camera->transform().position();
            // A cosine above 0.8 keeps the bike within about 37 degrees of the middle of the view.
            EXPECT_GT(glm::dot(glm::normalize(toBike), camera->transform().forward()), 0.8f)
                << "it looks at the bike";
        }
        // Testing both extremes holds all 100 samples within 0.3 m of the reach, though the bike
        // is still gaining speed.
        EXPECT_NEAR(nearest, reach, 0.3f);
        EXPECT_NEAR(furthest, reach, 0.3f);
        EXPECT_LT(camera->transform().position().z, bike.transform().position().z) << "behind it";
        camera->nextView();
    }
    EXPECT_EQ(camera->view(), 0) << "the views wrap";
}

// Every view frames the whole bike on screen with the rider below the road ahead, so a rider can see
// where the road goes, and shows the horizon.
TEST_F(ChaseCameraTest, EveryViewShowsTheWholeBikeAndTheRoadAheadOverTheRider) {
    auto& bike = addBike();
    camera->follow(&bike.object());
    const engine::Camera& lens = *camera->object().get<engine::Camera>();
    // Dividing by w gives screen coordinates from -1 to 1, with y growing upwards. The bike stands
    // unturned at the origin, so a point on the bike and a point in the world have the same
    // coordinates.
    const auto onScreen = [&](const Vec3& p) {
        const glm::vec4 clip = lens.projectionMatrix() * lens.viewMatrix() * glm::vec4(p, 1);
        return Vec3(clip) / clip.w;
    };
    for (int view = 0; view < ChaseCamera::kViewCount; ++view) {
        SCOPED_TRACE(view);
        camera->setView(view);
        // No frame runs in this test, so the pose left by snap() is the one measured.
        camera->snap();
        const Vec3 rearTyre = onScreen({0, 0, -1.05f});
        const Vec3 frontTyre = onScreen({0, 0, 1.05f});
        const Vec3 helmet = onScreen({0, 1.6f, -0.2f});  // the top of a seated rider's helmet
        const Vec3 roadAhead = onScreen({0, 0, 40});
        const Vec3 horizon = onScreen({0, 0, 800});
        for (const Vec3& p : {rearTyre, frontTyre, helmet}) {
            EXPECT_LT(std::abs(p.x), 1);
            EXPECT_GT(p.y, -0.95f) << "the wheels are in the picture";
            EXPECT_LT(p.y, 0.1f) << "the bike sits in the lower half";
        }
        // The screen is 2 units high, so the margin of 0.02 is one percent of the picture.
        EXPECT_GT(roadAhead.y, helmet.y + 0.02f) << "the road 40 m ahead shows over the helmet";
        EXPECT_LT(horizon.y, 0.9f) << "the horizon is in the picture";
    }
}

TEST_F(ChaseCameraTest, SitsSteadyOnTheDrawnBikeWhenFramesAndStepsDoNotLineUp) {
    auto& bike = addBike();
    camera->follow(&bike.object());
    bike.throttle = 1;
    run(4);  // about 80 km/h
    bike.throttle = 0.5f;
    float nearest = 1e9f, furthest = 0;
    for (int i = 0; i < 60; ++i) {  // one second at 60 frames a second
        // A frame of 1/60 s is shorter than a step of 0.02 s, so some frames draw the bike without
        // a new step. At 80 km/h a step covers about 0.44 m, which would show up as shake far
        // above the 0.05 m allowed below.
        scene.runFrame(1.0 / 60);
        nearest = std::min(nearest, distanceToDrawn(bike));
        furthest = std::max(furthest, distanceToDrawn(bike));
    }
    EXPECT_GT(bike.speedKmh(), 60);
    EXPECT_LT(furthest - nearest, 0.05f) << "no shake between camera and bike";
}

TEST_F(ChaseCameraTest, SwingsRoundBehindTheBikeThroughATurn) {
    auto& bike = addBike();
    camera->follow(&bike.object());
    bike.throttle = 1;
    run(2);
    const float reach = viewReach(camera->views[0]);
    float nearest = 1e9f;
    bike.steering = 1;
    runWhile(6, [&] {
        // Full throttle from about 3.3 km/h below 40, fading to none at 40: at 38 km/h it is 0.6.
        bike.throttle = std::clamp((40 - bike.speedKmh()) * 0.3f, 0.0f, 1.0f);
        nearest = std::min(nearest, distanceToDrawn(bike));
        // The heading starts at 0 and grows to the right, so this ends the turn at 90 degrees, or
        // after 6 s.
        return headingDeg(bike.transform()) < 90;
    });
    bike.steering = 0;
    run(1);
    EXPECT_GT(nearest, 0.9f * reach) << "it swings round, not through the bike";
    Vec3 behind = bike.transform().position() - camera->transform().position();
    // Flattened, so that the camera's height does not count against it; 0.995 then allows under 6
    // degrees off the new heading.
    behind.y = 0;
    EXPECT_GT(headingDeg(bike.transform()), 80);
    EXPECT_GT(glm::dot(glm::normalize(behind), bike.transform().forward()), 0.995f)
        << "behind it along its new heading";
}

TEST_F(ChaseCameraTest, AWallBetweenPullsItInFront) {
    auto& bike = addBike();
    engine::SceneObject& wall = scene.createObject("Building");
    // One metre thick, it fills z from -3.5 to -2.5, between the bike and the camera's usual
    // place.
    wall.transform().setPosition({0, 5, -3});
    wall.add<engine::BoxCollider>(Vec3(20, 10, 1));
    camera->follow(&bike.object());
    run(0.5);
    EXPECT_GT(camera->transform().position().z, -2.5f) << "in front of the wall";
    EXPECT_LT(distanceTo(bike.transform()), viewReach(camera->views[0]) - 1);
    scene.destroyNow(wall);
    run(1);
    EXPECT_NEAR(distanceTo(bike.transform()), viewReach(camera->views[0]), 0.3f)
        << "back out once it is gone";

    // A passing car on a layer left out of the world's casts does not pull it in.
    engine::SceneObject& car = scene.createObject("Car");
    car.setLayer(9);
    car.transform().setPosition({0, 2, -3});
    car.add<engine::BoxCollider>(Vec3(4, 2, 1));
    // Clears bit 9 alone, so casts that use the default still hit the other layers.
    engine::PhysicsWorld::of(scene).setDefaultRaycastLayers(~(1u << 9));
    run(0.5);
    EXPECT_NEAR(distanceTo(bike.transform()), viewReach(camera->views[0]), 0.3f);
    camera->obstacleLayers = 1u << 9;  // unless told to
    // The same box now pulls the camera in, which shows that it stood in the way before and was
    // passed over for its layer.
    run(0.5);
    EXPECT_LT(distanceTo(bike.transform()), viewReach(camera->views[0]) - 1);
}

TEST_F(ChaseCameraTest, DisabledItStaysPutAndFollowSwitchesTargets) {
    auto& first = addBike({0, 0, 0});
    auto& second = addBike({100, 0, 0});
    camera->follow(&first.object());
    run(0.5);
    camera->setEnabled(false);
    const Vec3 parked = camera->transform().position();
    first.throttle = 1;
    run(2);
    EXPECT_EQ(camera->transform().position(), parked);
    camera->setEnabled(true);
    // The bikes stand 100 m apart and only five frames follow, so a camera that glided across
    // would not be within 0.3 m in time.
    camera->follow(&second.object());
    EXPECT_EQ(camera->target().get(), &second.object());
    run(0.1);
    EXPECT_NEAR(distanceTo(second.transform()), viewReach(camera->views[0]), 0.3f)
        << "it jumps to the new bike";
    camera->follow({});
    const Vec3 left = camera->transform().position();
    run(0.5);
    EXPECT_EQ(camera->transform().position(), left) << "no target: it stays";
}

}  // namespace
}  // namespace kits::testing
