/*
 * Sets a ramp into the scene from the mesh and paint that the dressing's looks share among all
 * ramps, and records it in the dressing's output.
 */
#include "city/ramps.h"

#include "city/city_layout.h"
#include "city/dressing_context.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_visual.h"

namespace city {

void placeRamp(DressingContext& dressing, const engine::Vec3& at, const engine::Vec3& facing) {
    engine::SceneObject& ramp = dressing.scene.createObject("Ramp", &dressing.root().transform());
    ramp.transform().setPosition(at);
    ramp.transform().setEulerDegrees({0, yawDegreesOf(facing), 0});
    ramp.add<engine::MeshVisual>(dressing.looks.ramp, dressing.looks.rampPaint);
    // The collider comes from the drawn mesh, so the two shapes agree.
    addMeshCollider(ramp, *dressing.looks.ramp);
    dressing.out.ramps.emplace_back(ramp);
}

}  // namespace city
