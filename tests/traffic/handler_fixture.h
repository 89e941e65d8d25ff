#pragma once
// A small traffic world for the vehicle handler's tests: an L-shaped road 10 m wide on the "Road" layer
// (along X from the origin to x = 100, then along Z up to z = 100) over a wider off-road ground, with a
// navigation mesh built from the road's triangles; a traffic manager with its hit sounds, effect
// templates and burnt material; and a vehicle template with a body, a box collider on child 0, four
// wheel colliders with visible wheels, hazard lights, horn and burning sounds and a two-material body.
// Vehicles are set up by hand as the spawner would, and a stand-in for the lane movement ticks their
// handlers: every frame, and every physics step for the ones off their lane.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "city/traffic_layers.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"
#include "engine/render/particle_effect.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/traffic_records.h"
#include "traffic/vehicle_ref_data.h"

namespace traffic {

// The handler's private state, for the tests.
struct AICarHandlerProbe {
    AICarHandler& h;
    std::vector<float>& RaycastHitDistance() { return h.RaycastHitDistance; }
    int& CurRaycastId() { return h.CurRaycastId; }
    float& TimeSinceLastImpact() { return h.TimeSinceLastImpact; }
    bool IsHazardsActive() const { return h.IsHazardsActive; }
    bool HazardsCurrentlyActive() const { return h.HazardsCurrentlyActive; }
    engine::ParticleEffect* Smoke() const { return h.SmokeParticles.get(); }
    engine::ParticleEffect* Fire() const { return h.FireParticles.get(); }
    engine::SceneObject* Explosion() const { return h.Explosion.get(); }
    engine::Vec3 LastVelocity() const { return h.LastVelocity; }
    // Starts the sampling step of a rejoin path run over a path of the test's making; both must outlive
    // the routine.
    void SampleAlongPath(const engine::NavPath& path, std::vector<engine::Vec3>& samples) {
        h.startRoutine(h.SampleAlongPath(path, samples), "SampleAlongPath");
    }
};

namespace testing {

using engine::Vec3;

// The manager's lane movement, reduced to what reaches the handlers.
class HandlerTicks : public engine::Component {
  public:
    std::vector<std::shared_ptr<VehicleTrafficData>> vehicles;
    void onFrame() override {
        for (auto& v : vehicles) {
            if (v->CarHandler) v->CarHandler->TrafficAIUpdate();
        }
    }
    void onPhysicsStep() override {
        for (auto& v : vehicles) {
            if (v->CarHandler && !v->IsOnRoad && !v->IsAllowedOffRoadMovement)
                v->CarHandler->TrafficAIFixedUpdate();
        }
    }
};

struct Vehicle {
    std::shared_ptr<VehicleTrafficData> data;
    AICarHandler* handler = nullptr;
    engine::PhysicsBody* body = nullptr;
    engine::SceneObject* object = nullptr;
    engine::Transform* hazardsOff = nullptr;
    engine::Transform* hazardsOn = nullptr;
    engine::MeshVisual* paint = nullptr;
    engine::SoundEmitter* burning = nullptr;
    std::array<engine::VehicleWheel*, 4> wheels{};  // front left, front right, rear left, rear right
    std::array<engine::Transform*, 4> wheelVisuals{};
    AICarHandlerProbe probe() const { return {*handler}; }
    engine::Collider* collider() const {
        return object->transform().child(0)->object().get<engine::Collider>();
    }
};

class HandlerWorld : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;  // one physics step per frame
    // The city's own layers: their names are global, and a city built later in the process checks them.
    static constexpr int kVehicleLayer = city::TrafficLayers::kAI;
    static constexpr int kPlayerLayer = city::TrafficLayers::kPlayer;
    static constexpr int kObstacleLayer = city::TrafficLayers::kObstacle;
    static constexpr float kRideHeight = 0.75f;  // a vehicle's origin above the road, standing on its wheels

    HandlerWorld() : sounds(engine::SoundMixer::useNullBackend()) {
        engine::Random::seed(7);
        // Ground rays must not stop on a vehicle's roof or the bike.
        EXPECT_TRUE(city::TrafficLayers::applyTo(scene));
        buildGround();
        buildManager();
    }

    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::of(scene); }
    const engine::NavMesh& nav() { return engine::SceneNavigation::of(scene).mesh(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) scene.runFrame(kFrame);
    }
    // Frames until the condition holds, at most `limit`; true when it held.
    template <class Condition>
    bool framesUntil(int limit, Condition condition) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            scene.runFrame(kFrame);
        }
        return condition();
    }

    // A vehicle on its lane at a road position (y is the road), heading yaw degrees (0 along +Z, 90 along
    // +X), set up as the spawner does and put on the rails as a near vehicle: kinematic, wheels off.
    Vehicle spawn(Vec3 roadPoint, float yaw) {
        const Vec3 position = roadPoint + Vec3(0, kRideHeight, 0);
        engine::Ref<engine::SceneObject> copy =
            scene.copy(vehicleTemplate, position, engine::angleAxis(yaw, engine::kUp));
        Vehicle v;
        v.object = copy.get();
        auto* ref = v.object->get<VehicleRefData>();
        v.handler = ref->CarHandlerScript.get();
        v.body = ref->Rigidbody.get();
        v.data = std::make_shared<VehicleTrafficData>(copy, ref->Wheels, ref->HornAudio, ref->Rigidbody,
                                                      ref->CarHandlerScript);
        manager->CarObjects.push_back(v.data);
        v.body->setKinematic(true);
        v.body->setUseGravity(false);
        v.handler->Setup(ref->Rigidbody, v.data, ref->HazardLightsOff, ref->HazardLightsOn);
        v.handler->SetWheelCollidersActive(false);
        v.data->LastTargetPosition = position;
        v.hazardsOff = ref->HazardLightsOff.get();
        v.hazardsOn = ref->HazardLightsOn.get();
        v.paint = v.handler->VehicleBodyRenderer.get();
        v.burning = v.handler->BurningAudioSource.get();
        for (std::size_t i = 0; i < 2; ++i) {
            v.wheels[i] = v.handler->Config.FrontWheels[i].get();
            v.wheels[i + 2] = v.handler->Config.RearWheels[i].get();
        }
        for (std::size_t i = 0; i < 4; ++i) v.wheelVisuals[i] = v.handler->Config.WheelTransforms[i].get();
        ticks->vehicles.push_back(v.data);
        return v;
    }

    // A contact of the given relative speed, from the player's layer or not.
    static engine::Contact contactAt(float speed, bool fromPlayer, Vec3 point = Vec3(1, 1, 1)) {
        engine::Contact c;
        c.otherLayer = fromPlayer ? kPlayerLayer : engine::Layers::kDefault;
        c.relativeVelocity = Vec3(0, 0, -speed);
        c.points.push_back({point, engine::kUp, 0});
        return c;
    }

    // A static box on the obstacle layer, 3 m (a parked van) or the size given.
    engine::SceneObject& addObstacle(Vec3 centre, Vec3 size = Vec3(3, 2, 3)) {
        engine::SceneObject& o = scene.createObject("Obstacle");
        o.setLayer(kObstacleLayer);
        o.transform().setPosition(centre);
        o.add<engine::BoxCollider>(size);
        return o;
    }

    engine::NullSoundBackend& sounds;
    engine::Scene scene;
    TrafficLaneManager* manager = nullptr;
    HandlerTicks* ticks = nullptr;
    engine::SoundEmitter* hitSource = nullptr;
    std::shared_ptr<engine::Material> paintMaterial = std::make_shared<engine::Material>("Paint");
    std::shared_ptr<engine::Material> glassMaterial = std::make_shared<engine::Material>("Glass");
    std::shared_ptr<engine::Material> burntMaterial = std::make_shared<engine::Material>("Burnt");
    engine::ObjectTemplate vehicleTemplate;

  private:
    static std::shared_ptr<engine::SoundClip> clip(const char* name) {
        return engine::SoundClip::fromSamples(name, std::vector<std::int16_t>(100), 1, 100);  // 1 s
    }
    static engine::ObjectTemplate effect(const char* name) {
        return {name, [](engine::SceneObject& root) { root.add<engine::ParticleEffect>(); }};
    }

    void buildGround() {
        // Off-road ground a little below the road, so the ring probes find ground off the mesh.
        engine::SceneObject& ground = scene.createObject("Ground");
        ground.transform().setPosition({50, -0.6f, 50});
        ground.add<engine::BoxCollider>(Vec3(400, 1, 400));

        std::vector<Vec3> vertices;
        std::vector<std::uint32_t> indices;
        auto addRect = [&](float x0, float z0, float x1, float z1) {
            const auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.insert(vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        };
        addRect(0, 0, 100, 10);
        addRect(90, 10, 100, 100);
        engine::SceneObject& road = scene.createObject("Road");
        road.setLayer(engine::Layers::kRoad);
        road.add<engine::MeshCollider>(vertices, indices);
        engine::SceneNavigation::of(scene).setMesh(engine::NavMesh::build(vertices, indices).value());
    }

    void buildManager() {
        engine::SceneObject& source = scene.createObject("HitSource");
        hitSource = &source.add<engine::SoundEmitter>();

        TrafficLaneManager::Instance.reset();
        engine::SceneObject& traffic = scene.createObject("Traffic");
        scene.beginCreationBatch();  // the spark pool is made from the template at creation
        manager = &traffic.add<TrafficLaneManager>();
        // A spark is a short burst that plays only when asked.
        manager->HitParticle = {"Spark", [](engine::SceneObject& root) {
                                    auto& spark = root.add<engine::ParticleEffect>();
                                    spark.playOnStart = false;
                                    spark.looping = false;
                                    spark.duration = 0.2f;
                                }};
        manager->HitSource = hitSource;
        manager->BigHitSound = clip("BigHit");
        manager->SmallHitSound = clip("SmallHit");
        manager->BurntMaterial = burntMaterial;
        manager->SmokeParticlesTemplate = effect("Smoke");
        manager->FireParticlesTemplate = effect("Fire");
        manager->ExplosionParticlesTemplate = effect("Explosion");
        manager->PlayerLayer = 1u << kPlayerLayer;
        manager->ObstacleLayer = 1u << kObstacleLayer;
        manager->TrafficActionWhenHit = ActionWhenHit::SmartAIDynamicallyRejoin;
        scene.endCreationBatch();
        ticks = &traffic.add<HandlerTicks>();

        vehicleTemplate =
            engine::ObjectTemplate("Car", [this](engine::SceneObject& root) { buildVehicle(root); });
    }

    void buildVehicle(engine::SceneObject& root) {
        engine::Scene& s = root.scene();
        engine::Transform& t = root.transform();
        s.createObject("Collider", &t).add<engine::BoxCollider>(Vec3(2, 1, 4));
        auto& body = root.add<engine::PhysicsBody>();
        body.setMass(1000);
        root.add<engine::SoundEmitter>(clip("Horn"));
        auto& handler = root.add<AICarHandler>();
        auto& ref = root.add<VehicleRefData>();

        auto& paint = s.createObject("Body", &t).add<engine::MeshVisual>();
        paint.setMaterials({paintMaterial, glassMaterial});
        handler.VehicleBodyRenderer = &paint;
        handler.BurningAudioSource =
            &s.createObject("Burning", &t).add<engine::SoundEmitter>(clip("Burning"));

        engine::SceneObject& off = s.createObject("HazardsOff", &t);
        off.transform().setLocalPosition({0, 0.6f, -2});
        engine::SceneObject& on = s.createObject("HazardsOn", &t);
        on.transform().setLocalPosition({0, -10000, 0});
        ref.HazardLightsOff = &off.transform();
        ref.HazardLightsOn = &on.transform();

        const std::array<Vec3, 4> mounts{
            {{-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, -1.4f}, {0.8f, -0.2f, -1.4f}}};
        for (std::size_t i = 0; i < 4; ++i) {
            engine::SceneObject& w = s.createObject("Wheel" + std::to_string(i), &t);
            w.transform().setLocalPosition(mounts[i]);
            auto& wheel = w.add<engine::VehicleWheel>();
            wheel.radius = 0.35f;
            (i < 2 ? handler.Config.FrontWheels : handler.Config.RearWheels).push_back(&wheel);
            engine::SceneObject& visual = s.createObject("WheelVisual" + std::to_string(i), &t);
            visual.transform().setLocalPosition(mounts[i] - Vec3(0, 0.3f, 0));
            handler.Config.WheelTransforms.push_back(&visual.transform());
            ref.Wheels.push_back(&visual.transform());
        }
        handler.Config.ForwardStiffness = 1;
        handler.Config.SidewaysStiffness = 1;
        handler.Config.CenterOfMass = {0, -0.5f, 0};  // low, as cars are tuned not to roll over
        root.setLayerRecursively(kVehicleLayer);
    }
};

}  // namespace testing
}  // namespace traffic
