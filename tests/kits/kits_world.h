#pragma once
// A small world for the kits' tests: a flat road 4 km square on the "Road" layer, the null sound
// backend, and a fixed frame of one physics step (0.02 s), stepped as the headless runner does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"
#include "kits/motorbike_controller.h"

namespace kits::testing {

using engine::Vec3;

class KitsWorld : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;  // seconds: one physics step a frame

    KitsWorld() {
        engine::SoundMixer::useNullBackend();
        engine::SceneObject& ground = scene.createObject("Ground");
        ground.setLayer(engine::Layers::kRoad);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<engine::BoxCollider>(Vec3(4000, 1, 4000));
    }

    void run(double seconds) {
        for (int i = 0, n = frames(seconds); i < n; ++i) scene.runFrame(kFrame);
    }
    // Runs frame by frame while `more` says so, at most `limit` seconds; the frames run.
    template <class More>
    int runWhile(double limit, More&& more) {
        int n = 0;
        for (; n < frames(limit) && more(); ++n) scene.runFrame(kFrame);
        return n;
    }
    static int frames(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

    MotorbikeController& addBike(Vec3 position = Vec3(0), float headingDeg = 0, BikeTuning tuning = {}) {
        engine::SceneObject& root = scene.createObject("Player");
        root.transform().setPositionAndRotation(position,
                                                glm::angleAxis(glm::radians(headingDeg), engine::kUp));
        scene.beginCreationBatch();  // the tuning is read when the bike builds itself
        auto& bike = root.add<MotorbikeController>();
        bike.tuning = tuning;
        scene.endCreationBatch();
        return bike;
    }

    // A box collider `size` metres across at `position`, named and tagged: a trigger volume, or a
    // solid block when `trigger` is false.
    engine::SceneObject& addBox(const std::string& name, const std::string& tag, Vec3 position, Vec3 size,
                                bool trigger = true) {
        engine::SceneObject& box = scene.createObject(name);
        box.setTag(tag);
        box.transform().setPosition(position);
        box.add<engine::BoxCollider>(size).setTrigger(trigger);
        return box;
    }

    static float headingDeg(const engine::Transform& t) {
        const Vec3 f = t.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Cosine of the angle between the object's up and the world's up: 1 upright, 0 on its side.
    static float uprightness(const engine::Transform& t) { return t.up().y; }

    engine::Scene scene;
};

}  // namespace kits::testing
