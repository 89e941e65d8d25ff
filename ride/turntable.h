#pragma once
// Turns its object slowly about the world's up axis: the garage's display stand.
#include "engine/core/component.h"

namespace ride {

class Turntable : public engine::Component {
  public:
    float degreesPerSecond = 25;  // game time; negative turns the other way

    void onFrame() override;
};

}  // namespace ride
