#pragma once
// A path of cubic segments in the component's local frame: segment k uses Points 3k .. 3k + 3, the end
// anchor shared with the next segment. A segment whose two control points are both zero is a teleport
// segment. An authoring component; nothing asks it while the game runs.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace traffic {

class BezierCurve : public engine::Component {
  public:
    std::vector<engine::Vec3> Points;
    bool ScriptDisabled = false;
    bool IsPlayerPath = false;
    int DisplayMargin = 5;
    int DisplayCenter = 5;
    bool DrawLinkLines = false;
    float OpacityOfHidden = 0.25f;

    engine::Vec3 GetPointPos(int i) const;
    bool IsTeleportPoint(int StartingPoint = 0) const;
    engine::Vec3 GetPoint(float t, int StartingPoint = 0, bool InWorldSpace = false) const;
    float GetLength(int StartingPoint = 0, int Accuracy = 10) const;
    engine::Vec3 GetVelocity(float t, int StartingPoint = 0) const;
    engine::Quat GetDirection(float t, int StartingPoint = 0) const;
};

}  // namespace traffic
