#include "city/vehicle_templates.h"

#include <array>
#include <cmath>
#include <string>

#include "city/mesh_builder.h"
#include "city/traffic_layers.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/material.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"
#include "traffic/ai_car_handler.h"
#include "traffic/vehicle_ref_data.h"

namespace city {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kSuspension = 0.25f;  // metres of travel
constexpr float kSag = 0.1f;          // metres the springs give under the vehicle's weight
constexpr float kDamping = 0.35f;     // share of critical damping
constexpr float kWheelWidth = 0.22f;  // metres

// Boxes placed in one mesh; each box is one part, drawn with the renderer's material of that index.
std::shared_ptr<Mesh> boxesMesh(const char* name, const std::vector<std::pair<Vec3, Vec3>>& boxes) {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<engine::SubMesh> parts;
    for (const auto& [centre, size] : boxes) {
        const auto box = engine::boxMesh(size);
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const auto first = static_cast<std::uint32_t>(indices.size());
        for (engine::MeshVertex v : box->vertices()) {
            v.position += centre;
            vertices.push_back(v);
        }
        for (std::uint32_t i : box->indices()) indices.push_back(base + i);
        parts.push_back({first, static_cast<std::uint32_t>(box->indices().size())});
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->setGeometry(std::move(vertices), std::move(indices));
    mesh->setSubMeshes(std::move(parts));
    return mesh;
}

// A wheel of radius 1 and width 1 lying along X, so the manager's spin about its right axis turns it as
// it rolls; each kind scales it to its own size, and one mesh serves every kind (one draw call).
std::shared_ptr<Mesh> wheelMesh() {
    const auto upright = engine::cylinderMesh(1, 1, 16);
    std::vector<engine::MeshVertex> vertices = upright->vertices();
    for (engine::MeshVertex& v : vertices) {
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
    auto mesh = std::make_shared<Mesh>("wheel");
    mesh->setGeometry(std::move(vertices), upright->indices());
    return mesh;
}

struct SharedLooks {
    std::shared_ptr<Mesh> body, wheel, light;
    std::shared_ptr<Material> paint, glass, tyre, lightOff, lightOn;
};

void buildVehicle(SceneObject& root, const VehicleKind& kind, const SharedLooks& looks,
                  const std::shared_ptr<engine::SoundClip>& horn,
                  const std::shared_ptr<engine::SoundClip>& burning) {
    engine::Scene& scene = root.scene();
    const float clearance = kind.wheelRadius * 0.8f;
    const Vec3 half = kind.body * 0.5f;

    auto& body = root.add<engine::PhysicsBody>();
    body.setMass(kind.mass * kTemplateMassScale);
    body.setKinematic(true);  // on rails until hit
    body.setUseGravity(false);
    body.setDrag(0.05f);

    SceneObject& collider = scene.createObject("Collider", &root.transform());
    collider.transform().setLocalPosition({0, clearance + half.y, 0});
    collider.add<engine::BoxCollider>(kind.body);
    auto& paintwork = collider.add<engine::MeshVisual>(looks.body);
    paintwork.setMaterials({looks.paint, looks.glass});
    auto& burningSound = collider.add<engine::SoundEmitter>(burning);
    burningSound.setLoop(true);
    burningSound.setSpatial(true);

    // Wheel frames: the suspension starts a little above the wheel's centre and reaches the ground
    // with the springs sagged by kSag under the vehicle's own weight.
    const float frameHeight = kind.wheelRadius + kSuspension - kSag;
    const float spring = kind.mass * 9.81f / 4 / kSag;
    const float damper = kDamping * 2 * std::sqrt(spring * kind.mass / 4);
    const float track = half.x - 0.15f, axle = half.z - kind.wheelInset;
    const std::array<Vec3, 4> mounts{
        {{-track, 0, axle}, {track, 0, axle}, {-track, 0, -axle}, {track, 0, -axle}}};
    std::vector<engine::Ref<engine::VehicleWheel>> wheels;
    for (const Vec3& mount : mounts) {
        SceneObject& frame = scene.createObject("Suspension", &root.transform());
        frame.transform().setLocalPosition({mount.x, frameHeight, mount.z});
        auto& wheel = frame.add<engine::VehicleWheel>();
        wheel.radius = kind.wheelRadius;
        wheel.suspensionDistance = kSuspension;
        wheel.spring = spring;
        wheel.damper = damper;
        wheels.emplace_back(wheel);
    }
    std::vector<engine::Ref<engine::Transform>> visible;
    for (const Vec3& mount : mounts) {
        SceneObject& tyre = scene.createObject("Wheel", &root.transform());
        tyre.transform().setLocalPosition({mount.x, kind.wheelRadius, mount.z});
        tyre.transform().setLocalScale({kWheelWidth, kind.wheelRadius, kind.wheelRadius});
        tyre.add<engine::MeshVisual>(looks.wheel, looks.tyre);
        visible.emplace_back(tyre.transform());
    }

    // Hazard lights across the back: the lit one waits far below until the handler shows it.
    const Vec3 lightAt{0, clearance + half.y * 1.2f, -half.z - 0.03f};
    SceneObject& off = scene.createObject("HazardLightsOff", &root.transform());
    // A unit box scaled to the lights' bar: drawn with every other plain box.
    const Vec3 bar{kind.body.x * 0.8f, 0.1f, 0.04f};
    off.transform().setLocalPosition(lightAt);
    off.transform().setLocalScale(bar);
    off.add<engine::MeshVisual>(looks.light, looks.lightOff);
    SceneObject& on = scene.createObject("HazardLightsOn", &root.transform());
    on.transform().setLocalPosition({0, -10000, 0});
    on.transform().setLocalScale(bar);
    on.add<engine::MeshVisual>(looks.light, looks.lightOn);

    auto& hornSound = root.add<engine::SoundEmitter>(horn);
    hornSound.setSpatial(true);

    auto& handler = root.add<traffic::AICarHandler>();
    handler.Config.WheelTransforms = visible;
    handler.Config.FrontWheels = {wheels[0], wheels[1]};
    handler.Config.RearWheels = {wheels[2], wheels[3]};
    // Down to just above the axles: the tyres grip up to about 1 g sideways, and with the centre of mass
    // this low no turn can tip a vehicle over (one on its side could never drive back to its lane).
    handler.Config.CenterOfMass = {0, kind.wheelRadius + 0.1f - (clearance + half.y), 0};
    handler.Config.ForwardStiffness = 1;
    handler.Config.SidewaysStiffness = 1;
    handler.BurningAudioSource = burningSound;
    handler.VehicleBodyRenderer = paintwork;

    auto& ref = root.add<traffic::VehicleRefData>();
    ref.Wheels = visible;
    ref.HazardLightsOff = off.transform();
    ref.HazardLightsOn = on.transform();

    root.setLayerRecursively(TrafficLayers::kAI);
}

}  // namespace

const std::vector<VehicleKind>& vehicleKinds() {
    static const std::vector<VehicleKind> kinds{
        {"Hatchback", {1.7f, 1.1f, 3.9f}, 1100, 0.31f, 0.75f, 0.55f},
        {"Saloon", {1.8f, 1.1f, 4.7f}, 1450, 0.33f, 0.9f, 0.45f},
        {"Van", {2.0f, 1.8f, 5.1f}, 2100, 0.35f, 0.85f, 0.3f},
        {"Truck", {2.3f, 2.4f, 6.6f}, 3500, 0.45f, 1.1f, 0.25f},
    };
    return kinds;
}

std::vector<traffic::VehicleTemplateData> makeVehicleTemplates(std::shared_ptr<engine::SoundClip> horn,
                                                               std::shared_ptr<engine::SoundClip> burning) {
    struct Paint {
        const char* name;
        Color colour;
    };
    static constexpr std::array<Paint, 8> kPaints{{{"Red", {0.75f, 0.1f, 0.1f, 1}},
                                                   {"White", {0.92f, 0.92f, 0.9f, 1}},
                                                   {"Blue", {0.15f, 0.3f, 0.75f, 1}},
                                                   {"Silver", {0.65f, 0.67f, 0.7f, 1}},
                                                   {"Green", {0.2f, 0.5f, 0.25f, 1}},
                                                   {"Yellow", {0.9f, 0.75f, 0.15f, 1}},
                                                   {"Black", {0.1f, 0.1f, 0.12f, 1}},
                                                   {"Orange", {0.9f, 0.45f, 0.1f, 1}}}};
    auto glass = std::make_shared<Material>("Glass", Color{0.15f, 0.2f, 0.25f, 1});
    auto tyre = std::make_shared<Material>("Tyre", Color{0.06f, 0.06f, 0.06f, 1});
    auto lightOff = std::make_shared<Material>("HazardOff", Color{0.35f, 0.2f, 0.05f, 1});
    auto lightOn = std::make_shared<Material>("HazardOn", Color{1, 0.6f, 0.1f, 1});

    std::vector<traffic::VehicleTemplateData> templates;
    std::size_t paint = 0;
    for (const VehicleKind& kind : vehicleKinds()) {
        const Vec3 half = kind.body * 0.5f;
        const float cabin = kind.body.z * kind.cabinShare;
        // The lower body in paint, the cabin on top in glass (a roof line over the back of the body).
        auto body =
            boxesMesh(kind.name, {{{0, -half.y * 0.25f, 0}, {kind.body.x, kind.body.y * 0.75f, kind.body.z}},
                                  {{0, half.y * 0.75f, -half.z + cabin * 0.5f + 0.2f},
                                   {kind.body.x * 0.92f, kind.body.y * 0.25f, cabin}}});
        static const auto wheel = wheelMesh();
        const auto& light = unitBoxMesh();
        for (int coat = 0; coat < 2; ++coat, ++paint) {
            SharedLooks looks{
                body,     wheel,
                light,    std::make_shared<Material>(kPaints[paint].name, kPaints[paint].colour),
                glass,    tyre,
                lightOff, lightOn};
            std::string name = kind.name;
            name += ' ';
            name += kPaints[paint].name;
            traffic::VehicleTemplateData entry;
            entry.VehicleObj =
                engine::ObjectTemplate(std::move(name), [kind, looks, horn, burning](SceneObject& root) {
                    buildVehicle(root, kind, looks, horn, burning);
                });
            templates.push_back(std::move(entry));
        }
    }
    return templates;
}

}  // namespace city
