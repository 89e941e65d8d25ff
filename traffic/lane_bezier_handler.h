#pragma once
// The curve of one lane, on the lane's start point object: a straight segment, a quadratic or a cubic
// Bezier curve from up to four points (start, two control points, end), cached so the lane movement
// asks it many times a frame cheaply. The six headings of CachedDir are authored with the lane.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Transform;
}

namespace traffic {

class LaneBezierHandler : public engine::Component {
  public:
    engine::Ref<engine::Transform> EndPoint;
    bool IsStartPoint = false;  // the cache is refreshed only on the object that carries the lane
    std::vector<engine::Ref<engine::Transform>> BezierPoints;  // entries 0 and 1 are the control points
    std::vector<engine::Ref<engine::Transform>> JointLanes;    // authored, not read by the curve
    bool IsIntersection = false;
    bool WaitForClearIntersection = false;
    bool DontWaitForThisLane = false;
    float CachedLength = 0;  // 0 or less: not yet computed
    std::array<engine::Vec3, 4> CachedPoints{};
    std::array<engine::Quat, 6> CachedDir{engine::Quat(0, 0, 0, 0), engine::Quat(0, 0, 0, 0),
                                          engine::Quat(0, 0, 0, 0), engine::Quat(0, 0, 0, 0),
                                          engine::Quat(0, 0, 0, 0), engine::Quat(0, 0, 0, 0)};

    engine::Vec3 GetPosition(float t, bool UseBezierCurve = true) const;
    engine::Quat GetDirection(float t) const;  // the cached heading nearest t (t x 5, ties to even)
    engine::Vec3 GetVelocity(float t) const;
    float GetLength(int Accuracy = 10, bool ForceRegen = false);
    engine::Vec3 GetPoint(int i) const;  // CachedPoints[i], i in 0..3
    void SetPoint(int i, engine::Vec3 NewPos);

    // Authoring.
    void AddBezierPoint();
    void RemoveBezierPoint(int PointID);
    void SnapPointsToRoadSurface();
    void SwapStartAndEndPositions();

    void onCreate() override;

  private:
    void UpdateCachedPoints();
};

}  // namespace traffic
