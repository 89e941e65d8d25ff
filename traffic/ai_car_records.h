#pragma once
// The vehicle handler's records: per-template tuning, the current driving demands, and the rejoin path
// with its following state. Speeds in miles per hour (metres per second x 2.23694).
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/types.h"
#include "engine/nav/nav_mesh.h"

namespace engine {
class Transform;
class VehicleWheel;
}  // namespace engine

namespace traffic {

struct AICarVehicleConfig {
    std::vector<engine::Ref<engine::Transform>> WheelTransforms;  // 0 and 1 are the steered front wheels
    std::vector<engine::Vec3> FrontWheelsInitalRotations;
    std::vector<engine::Vec3> RearWheelsInitialRotations;
    std::vector<engine::Ref<engine::VehicleWheel>> FrontWheels;
    std::vector<engine::Ref<engine::VehicleWheel>> RearWheels;
    engine::Vec3 CenterOfMass{0, 0, 0};
    float ForwardStiffness = 0;
    float SidewaysStiffness = 0;
    float RigidbodyDrag = 0.05f;
    float DamageTaken = 0;
    float MaxSteer = 20;  // degrees
    float MaxSpeed = 80;  // mph
    float SpeedPercentLimitSteer = 0.7f;
    float MaxSteerLimit = 0.9f;
    float Slip = 1;
    float Drag = 1;
    float ForceAmount = 5500;
};

struct AICarInputs {
    float InputAcceleration = 0;  // -1..1, negative drives backwards
    float InputBrake = 0;         // 0 or 1
    float InputHorizontal = 0;    // -1..1, positive to the right
    float InputVertical = 0;
    float InputNitro = 0;
    bool IsHandbrakeActive = false;
    float Speed = 0;  // mph, negative rolling backwards
    float SpeedPercent = 0;
    float WantedRPM = 0;
    float RPMPercent = 0;
    float RaycastHorizontalAdjustment = 0;
    float RaycastSpeedAdjustment = 0;
    bool WantToReverse = false;
    float WantToReverseTimer = 0;
};

struct AICarVehicleData {
    std::optional<engine::NavPath> Path;      // to the current road point; none until computed
    std::vector<engine::Vec3> GeneratedPath;  // the road points to drive through
    int CurPathId = 0;
    int CornerId = 0;
    bool HasReachedDestination = false;
    bool HasPathGenerated = false;
    float DistanceToReachWaypoint = 15;
};

}  // namespace traffic
