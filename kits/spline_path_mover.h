#pragma once
// Moves its object along a SplinePath at a steady speed, facing along the curve, from the path's first
// node to its last, then stops there.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace kits {

class SplinePath;

class SplinePathMover : public engine::Component {
  public:
    engine::Ref<SplinePath> path;
    float speedMps = 10;         // metres a second along the curve, >= 0
    bool startsOnItsOwn = true;  // starts at scene start

    // At scene start, before the mover reads `path` and before it starts on its own.
    std::function<void(SplinePathMover&)> onStarted;

    void startMoving();  // from the path's beginning
    void stopMoving();
    bool moving() const { return moving_; }
    float travelled() const { return travelled_; }  // metres along the path

    void onSceneStart() override;
    void onFrame() override;

  private:
    void place();

    bool moving_ = false;
    float travelled_ = 0;
};

}  // namespace kits
