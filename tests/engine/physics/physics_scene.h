#pragma once
// A scene with a physics world and helpers to build bodies and step it, for the physics tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace engine::testing {

class PhysicsScene : public ::testing::Test {
  protected:
    static constexpr double kStep = 0.02;  // one frame per physics step

    // Steps the frame loop by whole physics steps.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.runFrame(kStep);
    }

    PhysicsWorld& world() { return PhysicsWorld::of(scene); }

    // A static box whose top face is at y = 0 (100 m square, 1 m thick).
    SceneObject& addGround(int layer = 0) {
        SceneObject& ground = scene.createObject("ground");
        ground.setLayer(layer);
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>(Vec3(100, 1, 100));
        return ground;
    }

    // A dynamic (or kinematic) box body of that size at a position.
    PhysicsBody& addBox(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1),
                        bool kinematic = false) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(position);
        o.add<BoxCollider>(size);
        auto& body = o.add<PhysicsBody>();
        body.setKinematic(kinematic);
        return body;
    }

    Scene scene;
};

}  // namespace engine::testing
