/*
 * Moves an object along a curve through child nodes and checks its pace, its facing, where it
 * stops and how it starts. The tests build the path from a list of points, then either let the
 * mover start by itself or call it directly. Frames are stepped one at a time where each step is
 * measured. The error cases, a missing path and a path of one node, must leave the mover at rest.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "kits/spline_path.h"
#include "kits/spline_path_mover.h"
#include "kits_world.h"

namespace kits::testing {
namespace {

class PathTest : public KitsWorld {
  protected:
    // The nodes are created as children in list order before the SplinePath is added, so they are
    // all in place when the component arrives.
    SplinePath& addPath(const std::vector<Vec3>& nodes) {
        engine::SceneObject& o = scene.createObject("Path");
        for (std::size_t i = 0; i < nodes.size(); ++i)
            scene.createObject("Node" + std::to_string(i), &o.transform()).transform().setPosition(nodes[i]);
        return o.add<SplinePath>();
    }
    // The straight chords between these nodes are about 64.2, 64.2 and 78.7 m long, 207 m in all,
    // so at 20 m/s the trip takes a little over ten seconds.
    const std::vector<Vec3> nodes{{0, 20, 0}, {50, 25, 40}, {100, 20, 0}, {150, 30, 60}};
};

TEST_F(PathTest, MoverFollowsTheCurveAtItsSpeedThroughEveryNodeFacingAlong) {
    SplinePath& path = addPath(nodes);
    engine::SceneObject& heli = scene.createObject("Helicopter");
    auto& mover = heli.add<SplinePathMover>();
    mover.speedMps = 20;
    mover.startsOnItsOwn = true;
    int startedCalls = 0;
    // The mover has no path until this callback sets one. It therefore has to be raised before the
    // path is looked at, or the start would end in the no path error.
    mover.onStarted = [&](SplinePathMover& m) {
        ++startedCalls;
        EXPECT_FALSE(m.moving()) << "raised before it starts";
        m.path = &path;  // the game picks the path here
    };
    std::vector<float> nearestToNode(nodes.size(), 1e9f);
    scene.runFrame(kFrame);  // starts, then takes its first step
    EXPECT_EQ(startedCalls, 1);
    ASSERT_TRUE(mover.moving());
    Vec3 last = heli.transform().position();
    EXPECT_NEAR(glm::distance(last, nodes.front()), 20 * kFrame, 0.05f);
    // The position before the first step is not observed, so the length of that step is taken off
    // to get the distance at the start, close to 0.
    nearestToNode[0] = glm::distance(last, nodes.front()) - 20 * kFrame;
    int n = 1;
    // The limit of 2000 frames ends the loop if the mover fails to stop, and the check after it
    // then reports the failure.
    while (mover.moving() && n < 2000) {
        scene.runFrame(kFrame);
        ++n;
        const Vec3 p = heli.transform().position();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nearestToNode[i] = std::min(nearestToNode[i], glm::distance(p, nodes[i]));
        const Vec3 step = p - last;
        // The final step may be shorter than the others or even zero, and normalising a zero step
        // would give no usable direction.
        if (mover.moving()) {  // the last step is what was left
            EXPECT_NEAR(glm::length(step), 20 * kFrame, 0.05f) << "steady pace";
            EXPECT_GT(glm::dot(glm::normalize(step), heli.transform().forward()), 0.99f) << "facing along";
        }
        last = p;
    }
    EXPECT_FALSE(mover.moving()) << "it stops at the end";
    EXPECT_NEAR(n * kFrame, path.length() / 20, 0.05f);
    EXPECT_GT(path.length(), 3 * 60.0f) << "longer than the chords";
    for (std::size_t i = 0; i < nodes.size(); ++i) EXPECT_LT(nearestToNode[i], 0.5f) << "through node " << i;
    EXPECT_LT(glm::distance(heli.transform().position(), nodes.back()), 1e-3f);
}

TEST_F(PathTest, WaitsForARequestAndStartsOverFromTheBeginning) {
    SplinePath& path = addPath(nodes);
    engine::SceneObject& heli = scene.createObject("Helicopter");
    heli.transform().setPosition({-10, 0, -10});
    auto& mover = heli.add<SplinePathMover>();
    mover.path = &path;
    mover.startsOnItsOwn = false;
    run(1);
    EXPECT_FALSE(mover.moving());
    EXPECT_EQ(heli.transform().position(), Vec3(-10, 0, -10));
    mover.startMoving();
    // No frame runs between the request and this check: startMoving itself puts the object on the
    // first node.
    EXPECT_LT(glm::distance(heli.transform().position(), nodes.front()), 1e-3f);
    run(2);
    EXPECT_NEAR(mover.travelled(), 2 * mover.speedMps, 0.01f);
    // A request in mid-journey starts over, and the travelled distance is back at 0 at once.
    mover.startMoving();
    EXPECT_FLOAT_EQ(mover.travelled(), 0);
}

TEST_F(PathTest, NoPathIsAClearErrorNotACrash) {
    engine::LogCapture log;
    engine::SceneObject& heli = scene.createObject("Helicopter");
    auto& mover = heli.add<SplinePathMover>();
    run(0.1);
    EXPECT_FALSE(mover.moving());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no path"));
    // One node gives a path with nothing to travel, so the object is placed on the node and the
    // mover does not stay moving.
    SplinePath& single = addPath({{1, 2, 3}});
    mover.path = &single;
    mover.startMoving();
    run(0.5);
    EXPECT_EQ(heli.transform().position(), Vec3(1, 2, 3));
    EXPECT_FALSE(mover.moving());
}

}  // namespace
}  // namespace kits::testing
