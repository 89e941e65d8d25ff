#pragma once
// Moves the monitored point, the bike's stand-in, round the loop of blocks at riding speed.
#include "city/monitor_loop.h"
#include "engine/core/handle.h"
#include "tools/trafficsim/sim_options.h"

namespace engine {
class Transform;
}

namespace trafficsim {

class MonitorMotion {
  public:
    static constexpr float kSpeed = 15;  // metres per second of game time

    MonitorMotion(MonitorMode mode, city::MonitorLoop loop, engine::Transform& point);
    // Places the point where it is `gameSeconds` after the start (a static point stays at the start).
    void moveTo(double gameSeconds);

  private:
    MonitorMode mode_;
    city::MonitorLoop loop_;
    engine::Ref<engine::Transform> point_;
};

}  // namespace trafficsim
