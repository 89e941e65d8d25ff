#pragma once
// Mission cars for the kits' tests: a car on four wheel colliders with the controller, the progress
// tracker and the driver, and a closed route whose road is taken to be 10 m wide (kRoadHalfWidth).
#include <array>
#include <string>
#include <vector>

#include "kits/car_controller.h"
#include "kits/waypoint_car_ai.h"
#include "kits/waypoint_circuit.h"
#include "kits/waypoint_progress_tracker.h"
#include "kits_world.h"

namespace kits::testing {

struct Car {
    CarController* controller = nullptr;
    WaypointProgressTracker* tracker = nullptr;
    WaypointCarAI* ai = nullptr;
    engine::SceneObject* object = nullptr;
};

class CarWorld : public KitsWorld {
  protected:
    static constexpr float kRoadHalfWidth = 5;  // metres either side of the route's centre line

    Car addCar(Vec3 position, float headingDeg, float topSpeedKmh) {
        engine::SceneObject& root = scene.createObject("MissionCar");
        root.transform().setPositionAndRotation(position + Vec3(0, 0.75f, 0),
                                                glm::angleAxis(glm::radians(headingDeg), engine::kUp));
        engine::Transform& t = root.transform();
        scene.createObject("Collider", &t).add<engine::BoxCollider>(Vec3(1.8f, 1, 4));
        auto& body = root.add<engine::PhysicsBody>();
        body.setMass(1200);
        body.setCenterOfMass({0, -0.5f, 0});
        const std::array<Vec3, 4> mounts{
            {{-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}}};
        for (std::size_t i = 0; i < mounts.size(); ++i) {
            engine::SceneObject& w = scene.createObject("Wheel" + std::to_string(i), &t);
            w.transform().setLocalPosition(mounts[i]);
            w.add<engine::VehicleWheel>().radius = 0.35f;
        }
        Car car;
        car.object = &root;
        car.controller = &root.add<CarController>();
        car.controller->setTopSpeed(topSpeedKmh);
        car.tracker = &root.add<WaypointProgressTracker>();
        car.ai = &root.add<WaypointCarAI>();
        return car;
    }

    // A closed route through the points, one child waypoint each, on the world's flat road.
    WaypointCircuit& addRoute(const std::vector<Vec3>& points) {
        engine::SceneObject& route = scene.createObject("Route");
        for (std::size_t i = 0; i < points.size(); ++i) {
            scene.createObject("Waypoint" + std::to_string(i), &route.transform())
                .transform()
                .setPosition(points[i]);
        }
        return route.add<WaypointCircuit>();
    }

    // Shortest distance from a point to the route's centre line, on the ground plane.
    static float offRoute(const WaypointCircuit& route, const Vec3& p) {
        const auto pts = route.points();
        float best = 1e9f;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const engine::Vec2 a(pts[i].x, pts[i].z),
                b(pts[(i + 1) % pts.size()].x, pts[(i + 1) % pts.size()].z);
            const engine::Vec2 q(p.x, p.z), ab = b - a;
            const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, glm::distance(q, a + ab * t));
        }
        return best;
    }
};

}  // namespace kits::testing
