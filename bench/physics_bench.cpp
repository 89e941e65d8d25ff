// Physics costs. Targets on the project's 2-core machines: one physics step of 150 kinematic
// vehicles moved every step and 20 dynamic ones on four wheels each <= 0.5 ms; 1,000 ground rays
// against a city-sized static mesh <= 1 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_wheel.h"

namespace {

using namespace engine;

// A city's static geometry as one triangle mesh: rolling ground in 4 m cells over size x size metres
// and a box of a building on every 50 m block (its four walls and roof).
void addCityMesh(Scene& scene, float size) {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    const int cells = static_cast<int>(size / 4);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float h = 0.5f * std::sin(x * 0.1f) * std::cos(z * 0.13f);
            vertices.push_back({x * 4.0f, h, z * 4.0f});
        }
    }
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t a = z * row + x;
            indices.insert(indices.end(), {a, a + row, a + row + 1, a, a + row + 1, a + 1});
        }
    }
    for (float bz = 20; bz + 20 < size; bz += 50) {
        for (float bx = 20; bx + 20 < size; bx += 50) {
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (int corner = 0; corner < 8; ++corner) {
                vertices.push_back({bx + (corner & 1 ? 20.0f : 0.0f), corner & 4 ? 30.0f : 0.0f,
                                    bz + (corner & 2 ? 20.0f : 0.0f)});
            }
            const std::array<std::uint32_t, 30> faces{0, 4, 5, 0, 5, 1, 1, 5, 7, 1, 7, 3, 3, 7, 6,
                                                      3, 6, 2, 2, 6, 4, 2, 4, 0, 4, 6, 7, 4, 7, 5};
            for (std::uint32_t f : faces) indices.push_back(base + f);
        }
    }
    SceneObject& city = scene.createObject("city");
    city.setLayer(Layers::kRoad);
    city.add<MeshCollider>(std::move(vertices), std::move(indices));
}

// A car: a 1500 kg box body on four wheels (front ones first).
PhysicsBody& addCar(Scene& scene, const Vec3& at, bool kinematic) {
    SceneObject& car = scene.createObject("car");
    car.transform().setPosition(at);
    car.add<BoxCollider>(Vec3(2, 1.5f, 4.5f));
    PhysicsBody& body = car.add<PhysicsBody>();
    body.setMass(1500);
    body.setKinematic(kinematic);
    body.setUseGravity(!kinematic);
    const std::array<Vec3, 4> mounts{
        {{-0.8f, -0.4f, 1.5f}, {0.8f, -0.4f, 1.5f}, {-0.8f, -0.4f, -1.5f}, {0.8f, -0.4f, -1.5f}}};
    for (const Vec3& mount : mounts) {
        SceneObject& w = scene.createObject("wheel", &car.transform());
        w.transform().setLocalPosition(mount);
        auto& wheel = w.add<VehicleWheel>();
        wheel.radius = 0.35f;
        wheel.setEnabled(!kinematic);  // lane traffic runs with its wheels off
    }
    return body;
}

void BM_PhysicsStepTraffic(benchmark::State& state) {
    Scene scene;
    addCityMesh(scene, 800);
    std::vector<PhysicsBody*> lane;
    for (int i = 0; i < state.range(0); ++i) {
        lane.push_back(&addCar(scene, {10.0f + 25.0f * (i % 30), 1.2f, 10.0f + 12.0f * (i / 30)}, true));
    }
    std::vector<PhysicsBody*> loose;
    for (int i = 0; i < 20; ++i) {
        PhysicsBody& car = addCar(scene, {12.0f + 35.0f * i, 1.2f, 200}, false);
        for (VehicleWheel* w : car.wheels()) {
            w->motorTorque = 400;
            w->steerAngle = (i % 3 - 1) * 5.0f;
        }
        loose.push_back(&car);
    }
    for (int i = 0; i < 50; ++i) scene.runFrame(Clock::kPhysicsStep);  // settle
    float travel = 0;
    for (auto _ : state) {
        travel += 0.25f;  // 12.5 m/s along their lanes, placed directly
        for (PhysicsBody* body : lane) {
            Vec3 p = body->transform().position();
            p.z = std::fmod(p.z - 10 + 0.25f, 180.0f) + 10;
            body->transform().setPosition(p);
        }
        scene.runFrame(Clock::kPhysicsStep);
    }
    benchmark::DoNotOptimize(travel);
    state.counters["target_ms"] = 0.5;
}
BENCHMARK(BM_PhysicsStepTraffic)->Arg(150)->Unit(benchmark::kMillisecond);

// The same traffic as the level of detail leaves it: the far part parked together out of sight
// (kinematic, collisions off, all at one point), the near part moved every step.
void BM_PhysicsStepTrafficParked(benchmark::State& state) {
    Scene scene;
    addCityMesh(scene, 800);
    const int parked = static_cast<int>(state.range(0));
    std::vector<PhysicsBody*> lane;
    for (int i = 0; i < 150; ++i) {
        PhysicsBody& car = addCar(scene, {10.0f + 25.0f * (i % 30), 1.2f, 10.0f + 12.0f * (i / 30)}, true);
        if (i < parked) {
            car.setDetectCollisions(false);
            car.transform().setPosition({0, -10000, 0});
        } else {
            lane.push_back(&car);
        }
    }
    for (int i = 0; i < 20; ++i) {
        PhysicsBody& car = addCar(scene, {12.0f + 35.0f * i, 1.2f, 200}, false);
        for (VehicleWheel* w : car.wheels()) w->motorTorque = 400;
    }
    for (int i = 0; i < 50; ++i) scene.runFrame(Clock::kPhysicsStep);
    for (auto _ : state) {
        for (PhysicsBody* body : lane) {
            Vec3 p = body->transform().position();
            p.z = std::fmod(p.z - 10 + 0.25f, 180.0f) + 10;
            body->transform().setPosition(p);
        }
        scene.runFrame(Clock::kPhysicsStep);
    }
    state.counters["target_ms"] = 0.5;
}
BENCHMARK(BM_PhysicsStepTrafficParked)->Arg(100)->Unit(benchmark::kMillisecond);

// N ground rays like the traffic's road alignment: 10 m above a random point, straight down, 30 m.
void BM_GroundRays(benchmark::State& state) {
    Scene scene;
    addCityMesh(scene, 1000);
    PhysicsWorld& world = PhysicsWorld::of(scene);
    scene.runFrame(Clock::kPhysicsStep);
    Random::seed(7);
    std::vector<Vec3> origins;
    for (int i = 0; i < state.range(0); ++i)
        origins.push_back({Random::real(0, 1000), 10, Random::real(0, 1000)});
    const std::uint32_t road = Layers::mask({"Road"});
    int hits = 0;
    for (auto _ : state) {
        for (const Vec3& origin : origins) {
            RayHit hit;
            hits += world.rayCast(origin, {0, -1, 0}, 30, road, hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_GroundRays)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
