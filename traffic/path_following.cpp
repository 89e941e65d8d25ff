// Following the rejoin chain: a navigation path to each road point in turn, steered corner by corner,
// and the return to the rails once following is over.
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/physics_body.h"
#include "traffic/ai_car_handler.h"
#include "traffic/traffic_records.h"

namespace traffic {
void AICarHandler::UpdateAIInputs() {
    AICarVehicleData& data = PathData;
    if (!data.HasPathGenerated) return;  // rolls on the demands it has

    if (data.HasReachedDestination) {
        // Back on rails: the manager's lane movement takes the vehicle over from where it is.
        if (SelfRigidbody) {
            SelfRigidbody->setUseGravity(true);
            SelfRigidbody->setKinematic(true);
        }
        if (SelfVehicleData) SelfVehicleData->IsOnRoad = true;
        SetHazardsActive(false);
        SetWheelCollidersActive(false);
        data.HasPathGenerated = false;
        RejoinTrip += 1;  // runs still going publish nothing
        TimeSinceLastImpact = 0.1f;
        return;
    }

    const int n = static_cast<int>(data.GeneratedPath.size());
    const int c = data.CurPathId;
    const engine::Vec3 bodyPosition =
        SelfRigidbody ? SelfRigidbody->transform().position() : transform().position();

    if (!data.Path) {
        // A new road point: compute the way to it now, steer from the next tick.
        data.Path.emplace();
        const engine::NavMesh& nav = engine::SceneNavigation::of(scene()).mesh();
        engine::NavHit from, to;
        // An empty chain leaves nothing to drive to: back to the rails.
        if (c < 0 || c >= n || !nav.samplePosition(bodyPosition, 150, from) ||
            !nav.samplePosition(data.GeneratedPath[static_cast<std::size_t>(c)], 150, to)) {
            data.HasReachedDestination = true;
            return;
        }
        // A path needs a corner beyond its start to steer at.
        if (nav.calculatePath(from.position, to.position, *data.Path) && data.Path->corners.size() >= 2) {
            data.CornerId = 1;
        } else {
            data.HasReachedDestination = true;
        }
        return;
    }

    if (data.Path->status != engine::NavPathStatus::Complete) return;
    const int corners = static_cast<int>(data.Path->corners.size());
    if (data.CornerId < 0 || data.CornerId >= corners) return;

    float distance = 0;
    AIInputCalculation(bodyPosition, data.Path->corners[static_cast<std::size_t>(data.CornerId)], distance);
    if (c == n - 1) return;  // on the last leg the corner never advances
    if (distance > data.DistanceToReachWaypoint) return;
    data.CornerId += 1;
    if (data.CornerId > corners - 1) UpdateDestination();
}

void AICarHandler::UpdateDestination() {
    PathData.CurPathId += 1;
    PathData.Path.reset();
}

}  // namespace traffic
