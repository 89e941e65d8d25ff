/*
 * Turns the list of layer names and distances into one table indexed by layer and hands it to the
 * camera at creation. Without a camera it logs an error and stops.
 */
#include "world/limit_render_distance.h"

#include <array>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace world {

void LimitRenderDistance::onCreate() {
    SelfCamera = object().get<engine::Camera>();
    if (!SelfCamera) {
        engine::Log::error("LimitRenderDistance was not attached to a camera!");
        return;
    }
    // Starts at zero throughout, so layers without a record keep 0, which draws up to the far
    // plane.
    std::array<float, engine::Layers::kCount> distances{};
    for (const LayerRenderLimitData& record : RenderLimitData) {
        const int layer = engine::Layers::byName(record.LayerName);
        if (!engine::Layers::isValid(layer)) {
            engine::Log::error("LimitRenderDistance: no layer is named \"" + record.LayerName + "\" (on \"" +
                               object().name() + "\"); that record is skipped, name a layer of the scene");
            continue;
        }
        distances[static_cast<std::size_t>(layer)] = record.RenderDistance;
    }
    SelfCamera->cullDistances = distances;
}

}  // namespace world
