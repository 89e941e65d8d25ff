#pragma once
// The glowing column that shows a mission volume fades as the camera comes near it and is gone while
// the camera is inside it, so a chase camera backing into a marker or an end point never looks out
// through the column's tinted wall.
#include "engine/core/component.h"

namespace missions {

class ColumnFade : public engine::Component {
  public:
    float radius = 3;      // metres: the column's own radius, > 0
    float height = 7;      // metres: its height, centred on its object, > 0
    float fadeMetres = 4;  // metres from its surface over which it fades out, > 0

    float alpha() const { return alpha_; }  // the column's opacity now, 0..its material's own

    void onSceneStart() override;
    void onFrame() override;

  private:
    float baseAlpha_ = 1;
    float alpha_ = 1;
};

}  // namespace missions
