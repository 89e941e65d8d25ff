#pragma once
// Keeps a car's place on its route and a target point a little ahead of it, further ahead the faster
// the car goes, for its driver to steer at. Progress only moves forward, so the car cannot be drawn
// back to a leg it has left.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace kits {

class WaypointCircuit;

class WaypointProgressTracker : public engine::Component {
  public:
    engine::Ref<WaypointCircuit> circuit;
    float lookAheadMetres = 10;            // target distance ahead at standstill, > 0
    float lookAheadSecondsOfSpeed = 0.3f;  // further seconds of travel at the car's speed, >= 0
    float cornerLookAheadMetres = 200;     // how far ahead corners are searched for, > 0

    // At scene start, before the tracker reads `circuit` (the game picks the route here).
    std::function<void(WaypointProgressTracker&)> onStarted;

    float progress() const { return progress_; }  // metres along the route, grows past one lap
    int laps() const;                             // whole laps completed
    engine::Vec3 target() const { return target_; }
    // Sharpest change of heading, degrees, of the route between here and cornerLookAheadMetres ahead.
    float cornerAheadDeg() const { return cornerDeg_; }
    // The route's corners from just behind the car (the one it is taking) to cornerLookAheadMetres
    // ahead: metres to each (negative: just passed) and how sharp it is.
    struct CornerAhead {
        float metres;
        float turnDeg;
    };
    const std::vector<CornerAhead>& cornersAhead() const { return corners_; }
    // Starts over from the route point nearest the car.
    void reset();

    void onSceneStart() override;
    void onPhysicsStep() override;

  private:
    void update();

    float progress_ = 0;
    float startDistance_ = 0;
    engine::Vec3 target_{0};
    float cornerDeg_ = 0;
    std::vector<CornerAhead> corners_;
    bool started_ = false;
};

}  // namespace kits
