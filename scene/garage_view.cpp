/*
 * Disables the main camera when the component activates and re-enables it when it deactivates; an
 * empty mainCamera handle is skipped.
 */
#include "scene/garage_view.h"

#include "engine/render/camera.h"

namespace scene {

void GarageView::onActivate() {
    if (engine::Camera* main = mainCamera.get()) main->setEnabled(false);
}

void GarageView::onDeactivate() {
    if (engine::Camera* main = mainCamera.get()) main->setEnabled(true);
}

}  // namespace scene
