/*
 * Assembles vehicles from primitive meshes, colliders and driving components, as children of a
 * given parent but posed in world space. Both car builders go through one shape helper, so a
 * driven and a parked car look alike; a flag decides whether it gets a physics body. The driven
 * car then gains sprung wheels, a controller, a route tracker and an AI driver. The helicopter has
 * neither body nor collider here and relies on a path mover. Meshes and fixed-colour materials are
 * function statics, shared by the vehicles built from them.
 */
#include "missions/mission_vehicles.h"

#include <array>
#include <cmath>
#include <memory>

#include "city/traffic_layers.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "kits/car_controller.h"
#include "kits/minimap_icon.h"
#include "kits/spline_path_mover.h"
#include "kits/waypoint_car_ai.h"
#include "kits/waypoint_progress_tracker.h"

namespace missions {

using namespace city;

using namespace engine;

namespace {

// The car: a saloon of 1,300 kg on 0.34 m wheels.
constexpr Vec3 kCarBody{1.8f, 0.8f, 4.3f};  // width, height, length of the lower body, metres
constexpr float kCarMass = 1300;            // kilograms
constexpr float kWheelRadius = 0.34f;       // metres
constexpr float kSuspension = 0.25f;        // metres of travel
constexpr float kSag = 0.08f;               // metres the springs give under the car's weight
constexpr float kDamping = 0.4f;            // share of critical damping
constexpr float kAxleInset = 0.8f;          // metres from the body's ends to the axles

std::shared_ptr<Material> paint(const char* name, Color color) {
    return std::make_shared<Material>(name, color);
}

// Hangs a picture under the parent at a local offset and returns it, so the caller can still
// rotate it, scale it or add a collider.
SceneObject& part(SceneObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, const Vec3& at) {
    SceneObject& object = parent.scene().createObject(name, &parent.transform());
    object.transform().setLocalPosition(at);
    object.add<MeshVisual>(std::move(mesh), std::move(material));
    return object;
}

// 0.34 * 0.8 = 0.272 m. At rest the springs have 0.25 - 0.08 = 0.17 m of travel left, so even
// fully compressed they keep the underside about 0.10 m above a flat road.
constexpr float kClearance = kWheelRadius * 0.8f;     // metres from the road to the body's underside
// 0.9 - 0.15 = 0.75 m; with half the tyre's 0.26 m width the outer face reaches 0.88 m, just
// inside the body's side at 0.9 m.
constexpr float kTrack = kCarBody.x / 2 - 0.15f;      // metres from the centre line to a wheel
constexpr float kAxle = kCarBody.z / 2 - kAxleInset;  // metres from the middle to an axle
// Front pair first, +Z being forward. The tyre pictures and the suspension frames both use these
// mounts, which keeps them lined up.
constexpr std::array<Vec3, 4> kMounts{
    {{-kTrack, 0, kAxle}, {kTrack, 0, kAxle}, {-kTrack, 0, -kAxle}, {kTrack, 0, -kAxle}}};

// The car's object at a pose on the road, with its body's collider and its pictures.
SceneObject& carShape(SceneObject& parent, const std::string& name, const Vec3& position, const Vec3& heading,
                      Color color, bool addBody) {
    Scene& scene = parent.scene();
    SceneObject& car = scene.createObject(name, &parent.transform());
    car.transform().setPosition(position + Vec3(0, 0.05f, 0));
    // The aim point gets the same 5 cm lift as the car, so the pitch comes from the heading alone.
    // The heading must not be zero.
    car.transform().lookAt(position + heading * 10.0f + Vec3(0, 0.05f, 0));
    if (addBody) {
        // Before the collider, so the collider joins the moving body.
        auto& body = car.add<PhysicsBody>();
        body.setMass(kCarMass);
        body.setDrag(0.02f);
        body.setAngularDrag(0.5f);
        body.setCenterOfMass({0, kWheelRadius, 0});  // low: no corner tips it over
    }

    static const auto shell = boxMesh(kCarBody);
    static const auto cabin = boxMesh({1.6f, 0.6f, 2.2f});
    static const auto tyreMesh = cylinderMesh(kWheelRadius, 0.26f, 16);
    static const auto glass = paint("MissionCarGlass", {0.15f, 0.2f, 0.28f, 1});
    static const auto rubber = paint("MissionCarTyre", {0.08f, 0.08f, 0.08f, 1});

    // The paint is made per car because its colour varies, unlike the shared materials above.
    SceneObject& collider =
        part(car, "Collider", shell, paint("MissionCarPaint", color), {0, kClearance + kCarBody.y / 2, 0});
    // The box is 0.6 m taller than the shell and shifted up by half of that, so it spans 0.272 to
    // 1.672 m and covers the cabin too.
    collider.add<BoxCollider>(Vec3(kCarBody.x, kCarBody.y + 0.6f, kCarBody.z), Vec3(0, 0.3f, 0));
    part(car, "Cabin", cabin, glass, {0, kClearance + kCarBody.y + 0.3f, -0.2f});
    for (const Vec3& mount : kMounts) {
        SceneObject& tyre = part(car, "Wheel", tyreMesh, rubber, {mount.x, kWheelRadius, mount.z});
        // Turns the cylinder's axis from upright to sideways, along the axle.
        tyre.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    }
    return car;
}

}  // namespace

SceneObject& buildMissionCar(SceneObject& parent, const std::string& name, const Vec3& position,
                             const Vec3& heading, const MissionCarLook& look) {
    Scene& scene = parent.scene();
    SceneObject& car = carShape(parent, name, position, heading, look.paint, true);
    // 0.34 + 0.25 - 0.08 = 0.51 m. A wheel hanging 0.17 m below its frame at rest has its centre
    // at 0.34 m, one radius up, which puts the car's origin at road level.
    const float frameHeight = kWheelRadius + kSuspension - kSag;
    // A quarter of the weight, about 3,188 N, over 0.08 m of sag gives roughly 39,850 N/m. Halving
    // kSag doubles the stiffness.
    const float spring = kCarMass * 9.81f / 4 / kSag;
    // Critical damping is 2 * sqrt(k * m) with m the 325 kg on one wheel; 0.4 of it is about 2,880
    // N s/m. It follows changes of mass or sag by itself.
    const float damper = kDamping * 2 * std::sqrt(spring * kCarMass / 4);
    for (const Vec3& mount : kMounts) {
        SceneObject& frame = scene.createObject("Suspension", &car.transform());
        frame.transform().setLocalPosition({mount.x, frameHeight, mount.z});
        auto& wheel = frame.add<VehicleWheel>();
        wheel.radius = kWheelRadius;
        wheel.suspensionDistance = kSuspension;
        wheel.spring = spring;
        wheel.damper = damper;
    }

    car.add<kits::CarController>();
    car.add<kits::WaypointProgressTracker>();
    auto& driver = car.add<kits::WaypointCarAI>();
    driver.cornerSpeedKmh = look.cornerSpeedKmh;
    car.add<kits::MinimapIcon>(kits::MinimapIcon::Kind::Target);
    // Comes after the body parts and suspension frames exist, so that they get the layer as well.
    car.setLayerRecursively(TrafficLayers::kAI);
    return car;
}

SceneObject& buildParkedCar(SceneObject& parent, const std::string& name, const Vec3& position,
                            const Vec3& heading, Color paint) {
    // Without a physics body the collider stays fixed in place, and no suspension is added.
    SceneObject& car = carShape(parent, name, position, heading, paint, false);
    car.add<kits::MinimapIcon>(kits::MinimapIcon::Kind::Target);
    return car;
}

SceneObject& buildMissionHelicopter(SceneObject& parent, const Vec3& position, float speedMps) {
    Scene& scene = parent.scene();
    SceneObject& heli = scene.createObject("Helicopter", &parent.transform());
    heli.transform().setPosition(position);

    static const auto hull = sphereMesh(1.6f, 16, 10);
    static const auto tail = boxMesh({0.35f, 0.35f, 4.5f});
    static const auto rotor = boxMesh({9.0f, 0.08f, 0.35f});
    static const auto skid = boxMesh({0.12f, 0.12f, 3.2f});
    static const auto body = paint("HelicopterBody", {0.12f, 0.14f, 0.18f, 1});
    static const auto accent = paint("HelicopterAccent", {0.95f, 0.75f, 0.1f, 1});

    // The squashed sphere is 1.36 m in half height and 2.24 m in half length, so the tail,
    // starting 1.35 m behind the centre, runs into it without a gap.
    part(heli, "Hull", hull, body, {0, 0, 0}).transform().setLocalScale({1, 0.85f, 1.4f});
    part(heli, "Tail", tail, body, {0, 0.3f, -3.6f});
    part(heli, "Rotor", rotor, accent, {0, 1.55f, 0});
    // The second blade sits 3 cm higher, so the faces of the crossed blades do not coincide and
    // flicker.
    part(heli, "RotorCross", rotor, accent, {0, 1.58f, 0})
        .transform()
        .setLocalRotation(glm::angleAxis(glm::radians(90.0f), kUp));
    part(heli, "SkidLeft", skid, accent, {-0.9f, -1.5f, 0});
    part(heli, "SkidRight", skid, accent, {0.9f, -1.5f, 0});

    auto& mover = heli.add<kits::SplinePathMover>();
    mover.speedMps = speedMps;
    mover.startsOnItsOwn = false;  // the start point sets it flying
    heli.add<kits::MinimapIcon>(kits::MinimapIcon::Kind::Target);
    return heli;
}

}  // namespace missions
