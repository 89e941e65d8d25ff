#pragma once
// Drawing between physics steps: a dynamic body with interpolation on is drawn at the pose blended
// from its last two steps by how far the clock is towards the next one, so it moves smoothly when
// frames and steps do not line up. The correction applies to every renderer on the body's object and
// below it; the objects themselves keep the pose of the last step.
#include "engine/render/scene_renderer.h"

namespace engine {

class Scene;

using ModelCorrections = SceneRenderer::ModelCorrections;

// Fills `out` (cleared first) for the scene's interpolated dynamic bodies. A body whose object the
// game moved since the last step is drawn where the object is.
void collectBodySmoothing(Scene& scene, ModelCorrections& out);

}  // namespace engine
