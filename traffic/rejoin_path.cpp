// The way back to the lane for a vehicle knocked off it: a path over the navigation mesh from where the
// vehicle is to its lane slot, turned into a chain of road points kept to one side of the road. Built
// over many frames (one cast and one sample at a time) and rebuilt while the vehicle stays off the road,
// so the chain follows the slot as it moves on.
#include <cmath>
#include <limits>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/physics_world.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_records.h"

namespace traffic {
namespace {

const engine::Vec3 kDown{0, -1, 0};

}  // namespace

engine::Routine AICarHandler::InitialRejoinPathDelay() {
    const int trip = RejoinTrip;
    co_await engine::WaitSeconds{2};
    if (trip == RejoinTrip) GenerateRejoinPath();  // a later knock waits its own two seconds
}

void AICarHandler::GenerateRejoinPath() {
    if (!SelfVehicleData) return;
    startRoutine(GeneratePath(SelfVehicleData->LastTargetPosition), "GeneratePath");
}

engine::Routine AICarHandler::GeneratePath(engine::Vec3 Destination) {
    const int trip = RejoinTrip;
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene());
    const engine::NavMesh& nav = engine::SceneNavigation::of(scene()).mesh();
    engine::RayHit ground;

    // The two ends: the ground under the vehicle and under its lane slot, on the mesh.
    engine::NavHit StartPointHitNav;
    if (!world.rayCast(transform().position() + engine::Vec3(0, 5, 0), kDown, 100, ground)) co_return;
    if (!nav.samplePosition(ground.point, 100, StartPointHitNav)) co_return;
    co_await engine::NextFrame{};

    engine::NavHit EndPointHitNav;
    if (!world.rayCast(Destination + engine::Vec3(0, 5, 0), kDown, 100, ground)) co_return;
    if (!nav.samplePosition(ground.point, 100, EndPointHitNav)) co_return;
    co_await engine::NextFrame{};

    engine::NavPath TemporaryPath;
    if (!nav.calculatePath(StartPointHitNav.position, EndPointHitNav.position, TemporaryPath)) co_return;
    co_await engine::NextFrame{};

    std::vector<engine::Vec3> FinalPaths;
    co_await SampleAlongPath(TemporaryPath, FinalPaths);

    std::vector<engine::Vec3> PathTempStorage;
    for (const engine::Vec3& point : FinalPaths) co_await AddRoadPoint(point, PathTempStorage);

    // The chain ends on the ground under the lane slot itself.
    if (world.rayCast(Destination + engine::Vec3(0, 3, 0), kDown, 50, ground)) {
        PathTempStorage.push_back(ground.point);
    } else {
        engine::Log::error("Failed to raycast final point. Final point not added to path list!");
    }

    // A chain for a trip that has ended would send the vehicle, on its next knock, straight to where its
    // slot was long ago.
    if (trip != RejoinTrip) co_return;
    PathData.GeneratedPath = std::move(PathTempStorage);
    PathData.HasPathGenerated = true;
    PathData.CurPathId = 0;
    PathData.Path.reset();
    // A fresh chain starts a fresh trip: an earlier end of following must not end this one at once.
    PathData.HasReachedDestination = false;

    if (SelfVehicleData && !SelfVehicleData->IsOnRoad && !IsDestroyed) GenerateRejoinPath();
}

engine::Routine AICarHandler::SampleAlongPath(const engine::NavPath& TemporaryPath,
                                              std::vector<engine::Vec3>& FinalPaths) {
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene());
    const engine::NavMesh& nav = engine::SceneNavigation::of(scene()).mesh();
    const std::uint32_t roadMask = engine::Layers::mask({"Road"});
    constexpr float kNoHeight = std::numeric_limits<float>::lowest();
    if (TemporaryPath.corners.empty()) co_return;

    // Points every 20 m at most along each segment, on the road surface; a segment's end corner starts
    // the next segment instead.
    engine::Vec3 LastPos = TemporaryPath.corners.front();
    for (std::size_t i = 1; i < TemporaryPath.corners.size(); ++i) {
        const engine::Vec3 corner = TemporaryPath.corners[i];
        const int WantedSplits = static_cast<int>(std::ceil(glm::distance(LastPos, corner) / 20));
        float LastY = kNoHeight;
        for (int Split = 0; Split < WantedSplits; ++Split) {
            engine::Vec3 p = LastPos + (corner - LastPos) * (static_cast<float>(Split) / WantedSplits);
            if (LastY != kNoHeight) p.y = LastY;
            engine::RayHit hit;
            if (world.rayCast(p, kDown, 50, roadMask, hit) ||
                world.rayCast(p, engine::kUp, 50, roadMask, hit)) {
                p = hit.point;
            }
            engine::NavHit sample;
            if (nav.samplePosition(p, 50, sample)) {
                FinalPaths.push_back(sample.position);
                LastY = sample.position.y;
            } else {
                engine::Log::error("Failed to SamplePosition D:");
            }
            co_await engine::NextFrame{};
        }
        LastPos = corner;
    }
}

engine::Routine AICarHandler::AddRoadPoint(engine::Vec3 Point, std::vector<engine::Vec3>& PathTempStorage) {
    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene());
    const engine::NavMesh& nav = engine::SceneNavigation::of(scene()).mesh();

    engine::NavHit edge, ClosestEdge;
    if (!nav.findClosestEdge(Point, edge) || !nav.samplePosition(edge.position, 10, ClosestEdge)) co_return;
    const engine::Vec3 E = ClosestEdge.position;

    // Probe a ring round the edge point for ground that is off the mesh: that side is the road's edge.
    int offMeshCount = 0;
    float angleSum = 0;
    engine::Vec3 OffMeshPositions(0);
    const engine::Vec3 ForwardComparedToPrevious = PathTempStorage.empty()
                                                       ? -transform().forward()
                                                       : engine::normalizeOrZero(PathTempStorage.back() - E);
    for (int angle = 0; angle < 360; angle += 30) {
        const engine::Vec3 probe = E + 2.0f * (engine::angleAxis(static_cast<float>(angle), engine::kUp) *
                                               ForwardComparedToPrevious);
        engine::RayHit hit;
        if (world.rayCast(probe + engine::Vec3(0, 5, 0), kDown, 50, hit)) {
            engine::NavHit onMesh;
            if (!nav.samplePosition(hit.point, 1, onMesh)) {
                OffMeshPositions += hit.point;
                offMeshCount += 1;
                angleSum += static_cast<float>(angle);
            }
        } else {
            engine::Log::error("Failed to hit ground alignment raycast!");
        }
        co_await engine::NextFrame{};
    }

    // Across the road, away from the off-mesh side. With no off-mesh ground found there is no such
    // direction: the search below then stays at E and adds nothing.
    engine::Vec3 DirToOtherEdge(0);
    float MedianAngle = 0;
    if (offMeshCount > 0) {
        const engine::Vec3 average = OffMeshPositions / static_cast<float>(offMeshCount);
        MedianAngle = angleSum / static_cast<float>(offMeshCount);
        DirToOtherEdge = engine::normalizeOrZero(E - engine::Vec3(average.x, E.y, average.z));
    }
    for (int k = 1; k <= 4; ++k) {
        engine::NavHit across, farEdge, F;
        const engine::Vec3 s = E + DirToOtherEdge * (static_cast<float>(k) * 5);
        if (!nav.samplePosition(s, 5, across) || !nav.findClosestEdge(across.position, farEdge) ||
            !nav.samplePosition(farEdge.position, 10, F)) {
            continue;
        }
        if (glm::distance(E, F.position) < 5) continue;
        // The far side of the road: keep a quarter or three quarters of the way across.
        const engine::Vec3 r = E + (F.position - E) * (MedianAngle < 180 ? 0.25f : 0.75f);
        engine::NavHit road;
        if (nav.samplePosition(r, 15, road)) {
            PathTempStorage.push_back(road.position);
            co_await engine::NextFrame{};
        }
        break;
    }
    co_await engine::NextFrame{};
}

}  // namespace traffic
