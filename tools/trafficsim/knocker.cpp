/*
 * Stages hits on traffic without a real collision. One small trigger sphere is made at
 * construction and parked far below the ground; knock() gathers the vehicles that qualify, orders
 * the nearest, sets the sphere beside each in turn and raises the contact reports itself. The
 * sphere goes back to its parking place at the end of the round.
 */
#include "tools/trafficsim/knocker.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "city/traffic_layers.h"
#include "engine/core/random_draw.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_lane_manager.h"
#include "traffic/vehicle_ref_data.h"

namespace trafficsim {

// The seed is mixed with a constant, so a caller that seeds other generators with the same number,
// as SimRun does, does not get the same sequence here.
Knocker::Knocker(engine::Scene& scene, traffic::TrafficLaneManager& manager, std::uint64_t seed)
    : scene_(scene), manager_(manager), random_(seed ^ 0x6b6e6f636bull) {
    engine::SceneObject& bumper = scene.createObject("Knocker");
    bumper.setLayer(city::TrafficLayers::kPlayer);
    bumper.transform().setPosition({0, -500, 0});
    // A trigger pushes nothing, so parking it beside a vehicle makes no contact of its own.
    auto& collider = bumper.add<engine::SphereCollider>(0.5f);
    collider.setTrigger(true);
    bumper_ = collider;
}

int Knocker::knock(const engine::Vec3& near, int count) {
    traffic::TrafficLaneManager* manager = manager_.get();
    engine::Collider* bumper = bumper_.get();
    // Both handles are looked up anew on each call and may be empty by then. A count of zero or
    // less must stop here, since it is cast to an unsigned size below.
    if (!manager || !bumper || count <= 0 || !manager->ActiveMapTrafficData) return 0;
    struct Candidate {
        float distance2;
        int id;
    };
    std::vector<Candidate> candidates;
    for (const traffic::TrafficRoadData& road : manager->ActiveMapTrafficData->RoadData) {
        for (const traffic::TrafficLaneData& lane : road.Lanes) {
            for (const traffic::AIVehicleLaneData& entry : lane.ActiveAIVehicles) {
                if (entry.CalculationMode > 2) continue;
                const auto& vehicle = *manager->CarObjects[static_cast<std::size_t>(entry.VehicleID)];
                const traffic::AICarHandler* handler = vehicle.CarHandler.get();
                if (!vehicle.IsOnRoad || !vehicle.VehicleObj || !handler || handler->IsDestroyed) continue;
                // The squared distance gives the same order as the distance and needs no root.
                const engine::Vec3 d = vehicle.VehicleObj->transform().position() - near;
                candidates.push_back({glm::dot(d, d), entry.VehicleID});
            }
        }
    }
    const std::size_t hits = std::min(candidates.size(), static_cast<std::size_t>(count));
    // Only the first `hits` places are put in order: with 40 candidates and a count of 3, the
    // three nearest come to the front and the rest stay unsorted.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(hits),
                      candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.distance2 < b.distance2; });
    engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene_);
    int knocked = 0;
    for (std::size_t i = 0; i < hits; ++i) {
        const auto& vehicle = *manager->CarObjects[static_cast<std::size_t>(candidates[i].id)];
        const auto* ref = vehicle.VehicleObj->get<traffic::VehicleRefData>();
        engine::Collider* body =
            ref && ref->ColliderObj ? ref->ColliderObj->get<engine::Collider>() : nullptr;
        // A vehicle without a collider is passed over and not replaced by the next nearest, so the
        // result can be lower than `hits`.
        if (!body) continue;
        const float angle = engine::drawReal(random_, 0, 6.2831853f);
        const engine::Vec3 from{std::sin(angle), 0, std::cos(angle)};
        // The bumper stands 3 m away in a random level direction and the velocity points from it
        // to the body: at angle 0 it sits at +z and the velocity runs along -z.
        bumper->transform().setPosition(body->transform().position() + from * 3.0f);
        world.raiseContactReports(*bumper, *body, -from * engine::drawReal(random_, kMinSpeed, kMaxSpeed));
        ++knocked;
    }
    bumper->transform().setPosition({0, -500, 0});
    return knocked;
}

}  // namespace trafficsim
