/*
 * Answers position, heading, velocity and length queries for one lane, and edits the transforms
 * that shape it. The queries read cached values, not the transforms, so a moved point counts only
 * once UpdateCachedPoints has run, which onCreate and SetPoint call. The number of control points
 * picks the formula: none gives a straight line, one a quadratic, two or more a cubic that uses
 * the first two.
 */
#include "traffic/lane_bezier_handler.h"

#include <string>

#include "engine/core/interpolation.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "traffic/bezier.h"
#include "traffic/traffic_messages.h"

namespace traffic {

using engine::Vec3;

namespace {

// A reference that yields no transform counts as the world origin.
Vec3 PositionOf(const engine::Ref<engine::Transform>& point) {
    const engine::Transform* t = point.get();
    return t ? t->position() : Vec3(0);
}

}  // namespace

void LaneBezierHandler::onCreate() {
    if (IsStartPoint && EndPoint) UpdateCachedPoints();
}

void LaneBezierHandler::UpdateCachedPoints() {
    if (!IsStartPoint || !EndPoint) return;
    CachedPoints[0] = transform().position();
    // A missing control point leaves zero in its slot. The end stays in slot 3 whatever the count,
    // which is why the quadratic formulas are given entries 0, 1 and 3.
    CachedPoints[1] = BezierPoints.size() >= 1 ? PositionOf(BezierPoints[0]) : Vec3(0);
    CachedPoints[2] = BezierPoints.size() >= 2 ? PositionOf(BezierPoints[1]) : Vec3(0);
    CachedPoints[3] = EndPoint->position();
}

Vec3 LaneBezierHandler::GetPosition(float t, bool UseBezierCurve) const {
    const std::array<Vec3, 4>& c = CachedPoints;
    if (t == 0) return c[0];
    if (t == 1) return c[3];
    if (UseBezierCurve && BezierPoints.size() >= 2) return Bezier::GetPoint(c[0], c[1], c[2], c[3], t);
    if (UseBezierCurve && BezierPoints.size() == 1) return Bezier::GetPoint(c[0], c[1], c[3], t);
    // The curves stop at the lane's ends but the chord runs on: with ends 10 apart, t = 1.2 gives
    // a point 12 from the start.
    return c[0] + (c[3] - c[0]) * t;  // the chord, t unclamped
}

engine::Quat LaneBezierHandler::GetDirection(float t) const {
    // Written so that NaN lands on entry 0 instead of reaching the integer conversion.
    t = t > 0 ? (t < 1 ? t : 1) : 0;
    // With t held to 0 .. 1 the index stays within 0 .. 5; t = 0.5 gives 2.5, which rounds to
    // entry 2.
    return CachedDir[static_cast<std::size_t>(engine::roundToInt(t * 5))];
}

// The result is distance per unit of t, not per second; a straight lane gives its whole chord at
// every t.
Vec3 LaneBezierHandler::GetVelocity(float t) const {
    const std::array<Vec3, 4>& c = CachedPoints;
    if (BezierPoints.size() >= 2) return Bezier::GetFirstDerivative(c[0], c[1], c[2], c[3], t);
    if (BezierPoints.size() == 1) return Bezier::GetFirstDerivative(c[0], c[1], c[3], t);
    return c[3] - c[0];
}

float LaneBezierHandler::GetLength(int Accuracy, bool ForceRegen) {
    // A stored length is returned whatever Accuracy is asked for, and moving a point does not
    // clear it: ForceRegen is needed to measure again.
    if (CachedLength > 0 && !ForceRegen) return CachedLength;
    const std::array<Vec3, 4>& c = CachedPoints;
    if (BezierPoints.size() >= 2) {
        CachedLength = Bezier::GetLength(c[0], c[1], c[2], c[3], Accuracy);
    } else if (BezierPoints.size() == 1) {
        CachedLength = Bezier::GetLength(c[0], c[1], c[3], Accuracy);
    } else {
        CachedLength = glm::length(c[3] - c[0]);
    }
    return CachedLength;
}

Vec3 LaneBezierHandler::GetPoint(int i) const {
    if (i < 0 || i > 3) {
        engine::Log::error(
            NumberedMessage("LaneBezierHandler: GetPoint(", i,
                            ") asks for a point the lane does not have; pass 0 (start) to 3 (end)"));
        return Vec3(0);
    }
    return CachedPoints[static_cast<std::size_t>(i)];
}

void LaneBezierHandler::SetPoint(int i, Vec3 NewPos) {
    engine::Transform* moved = nullptr;
    if (i == 0) moved = &transform();
    if (i == 1 && BezierPoints.size() >= 1) moved = BezierPoints[0].get();
    if (i == 2 && BezierPoints.size() >= 2) moved = BezierPoints[1].get();
    if (i == 3) moved = EndPoint.get();
    if (moved) moved->setPosition(NewPos);
    // Rereads all four points, so those parented under the start that moved along with it are
    // picked up too. An index without a transform moves nothing.
    UpdateCachedPoints();
}

void LaneBezierHandler::AddBezierPoint() {
    const std::size_t n = BezierPoints.size();
    engine::SceneObject& point =
        scene().createObject(NumberedMessage("Bezier ", static_cast<long>(n)), &transform());
    // The first point is placed at t = 0.333 on the straight chord, because the list is still
    // empty when GetPosition looks at it.
    point.transform().setPosition(GetPosition(static_cast<float>(n + 1) * 0.333f));
    BezierPoints.push_back(&point.transform());
}

void LaneBezierHandler::RemoveBezierPoint(int PointID) {
    if (PointID < 0 || static_cast<std::size_t>(PointID) >= BezierPoints.size()) {
        engine::Log::error(NumberedMessage("LaneBezierHandler: RemoveBezierPoint(", PointID,
                                           ") names no control point of the lane; pass 0 .. count - 1"));
        return;
    }
    const auto removed = BezierPoints.begin() + PointID;
    // The object is destroyed while the entry still leads to it. Erasing then shifts later entries
    // down, so removing point 0 makes the old point 1 the first control point.
    if (engine::Transform* point = removed->get()) scene().destroyNow(point->object());
    BezierPoints.erase(removed);
}

void LaneBezierHandler::SnapPointsToRoadSurface() {
    // The start goes first: moving it later would drag points parented under it off the surface
    // they had just been snapped to.
    std::vector<engine::Transform*> points{&transform()};
    if (EndPoint) points.push_back(EndPoint.get());
    if (BezierPoints.size() > 1 && BezierPoints[1]) points.push_back(BezierPoints[1].get());
    if (BezierPoints.size() >= 1 && BezierPoints[0]) points.push_back(BezierPoints[0].get());

    const engine::PhysicsWorld& world = engine::PhysicsWorld::of(scene());
    const std::uint32_t road = engine::Layers::mask({"Road"});
    for (engine::Transform* point : points) {
        engine::RayHit hit;
        std::string message = point->object().name();
        // Starting 10 above the point lets one that has sunk less than that below the road still
        // find it.
        if (world.rayCast(point->position() + Vec3(0, 10, 0), Vec3(0, -1, 0), 1000, road, hit)) {
            point->setPosition(hit.point);
            message += " snapped to road surface!";
        } else {
            message.insert(0, "Could not find any valid surfaces below ");
            message += " to snap to!";
        }
        engine::Log::info(message);
    }
}

void LaneBezierHandler::SwapStartAndEndPositions() {
    engine::Transform* end = EndPoint.get();
    if (!end) {
        engine::Log::error("LaneBezierHandler: SwapStartAndEndPositions needs an EndPoint; set it first");
        return;
    }
    // The end and the control points are detached while the start moves, so that it does not carry
    // them along, and are parented to it again afterwards.
    end->setParent(nullptr);
    for (auto& point : BezierPoints) {
        if (point) point->setParent(nullptr);
    }
    // Kept in a copy, because the next line overwrites the start's position before the end can
    // take it.
    const Vec3 start = transform().position();
    transform().setPosition(end->position());
    end->setPosition(start);
    end->setParent(&transform());
    for (auto& point : BezierPoints) {
        if (point) point->setParent(&transform());
    }
}

}  // namespace traffic
