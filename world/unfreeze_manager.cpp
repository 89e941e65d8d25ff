/*
 * Publishes the component as the shared instance while it lives and relays show and hide calls to
 * a stored list of props, so PopulateList has to fill that list first.
 */
#include "world/unfreeze_manager.h"

#include "engine/core/scene_object.h"

namespace world {

engine::Ref<UnfreezeManager> UnfreezeManager::Instance;

void UnfreezeManager::onCreate() {
    Instance = engine::Ref<UnfreezeManager>(this);
}

void UnfreezeManager::onDestroyed() {
    // If another manager has since taken over Instance, its reference must survive this one's
    // removal.
    if (Instance.get() == this) Instance.reset();
}

void UnfreezeManager::PopulateList() {
    // Clearing first keeps a repeated call from listing props twice.
    UnfreezeRigidbodies.clear();
    for (UnfreezeOnCollision* prop : object().getAllInSubtree<UnfreezeOnCollision>())
        UnfreezeRigidbodies.emplace_back(prop);
}

void UnfreezeManager::ShowAllPhysicalObjects() {
    for (const auto& prop : UnfreezeRigidbodies) {
        if (prop) prop->Show();
    }
}

void UnfreezeManager::HideAllPhysicalObjects() {
    for (const auto& prop : UnfreezeRigidbodies) {
        if (prop) prop->Hide();
    }
}

}  // namespace world
