/*
 * Swaps the view between the ride and the garage: activation disables the main camera and hides
 * the menu's parts, and deactivation undoes both from what setAside_ and dimmingSetAside_
 * recorded.
 */
#include "ride/garage_view.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/panel.h"

namespace ride {

void GarageView::onActivate() {
    if (engine::Camera* main = mainCamera.get()) main->setEnabled(false);
    engine::SceneObject* m = menu.get();
    if (!m || !m->activeInTree()) return;  // in play the menu is hidden already
    const engine::Transform& t = m->transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        engine::SceneObject& part = t.child(i)->object();
        // Parts already hidden are skipped and not recorded, so closing the garage does not show
        // them by mistake.
        if (!part.activeOwn()) continue;
        part.setActive(false);
        setAside_.emplace_back(part);
    }
    if (auto* dimming = m->get<engine::Panel>(); dimming && dimming->enabled()) {
        dimming->setEnabled(false);
        dimmingSetAside_ = true;
    }
}

void GarageView::onDeactivate() {
    if (engine::Camera* main = mainCamera.get()) main->setEnabled(true);
    for (const auto& part : setAside_) {
        if (engine::SceneObject* p = part.get()) p->setActive(true);
    }
    // Emptied so that the next opening starts from a fresh record.
    setAside_.clear();
    if (engine::SceneObject* m = menu.get(); m && dimmingSetAside_) {
        if (auto* dimming = m->get<engine::Panel>()) dimming->setEnabled(true);
    }
    dimmingSetAside_ = false;
}

}  // namespace ride
