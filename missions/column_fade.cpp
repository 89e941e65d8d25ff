#include "missions/column_fade.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_visual.h"

namespace missions {

void ColumnFade::onSceneStart() {
    if (auto* visual = object().get<engine::MeshVisual>()) {
        // Its own material from here on: the columns share one, and each fades by its own distance.
        baseAlpha_ = visual->ownMaterial().color.a;
        alpha_ = baseAlpha_;
    }
}

void ColumnFade::onFrame() {
    auto* visual = object().get<engine::MeshVisual>();
    engine::Camera* camera = engine::Camera::findMain(scene());
    if (!visual || !camera) return;
    const engine::Vec3 eye = camera->transform().position();
    const engine::Vec3 centre = transform().position();
    // Metres from the eye to the column's solid, 0 inside it.
    const float across = std::max(0.0f, glm::length(glm::vec2(eye.x - centre.x, eye.z - centre.z)) - radius);
    const float above = std::max(0.0f, std::abs(eye.y - centre.y) - height / 2);
    const float apart = std::hypot(across, above);
    const float t = std::clamp(apart / std::max(0.01f, fadeMetres), 0.0f, 1.0f);
    const float alpha = baseAlpha_ * t * t * (3 - 2 * t);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    visual->ownMaterial().color.a = alpha;
}

}  // namespace missions
