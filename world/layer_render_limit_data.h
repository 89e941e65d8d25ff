#pragma once
// One layer's drawing distance for LimitRenderDistance.
#include <string>

namespace world {

struct LayerRenderLimitData {
    std::string LayerName;       // name of a drawing layer (engine::Layers)
    float RenderDistance = 200;  // metres; 0 draws the layer up to the camera's far plane
};

}  // namespace world
