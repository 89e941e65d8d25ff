#pragma once
// Gives the camera on its object a drawing distance per layer, once, at creation: small props can stop
// being drawn well before the buildings. Layers without a record are drawn up to the far plane. Set
// RenderLimitData before the creation hook runs (on a template, or inside a creation batch); later
// changes to it have no effect.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "world/layer_render_limit_data.h"

namespace engine {
class Camera;
}

namespace world {

class LimitRenderDistance : public engine::Component {
  public:
    engine::Ref<engine::Camera> SelfCamera;             // the camera on the same object, found at creation
    std::vector<LayerRenderLimitData> RenderLimitData;  // in order; a later record for a layer wins

    void onCreate() override;
};

}  // namespace world
