/*
 * Keeps a per-scene registry of icons in step with their lifetimes.
 */
#include "kits/minimap_icon.h"

#include "engine/core/component_registry.h"

namespace kits {

void MinimapIcon::onCreate() {
    engine::ComponentRegistry<MinimapIcon>::of(scene()).join(*this);
}

void MinimapIcon::onDestroyed() {
    // Finds the registry joined in onCreate() only while scene() is unchanged.
    engine::ComponentRegistry<MinimapIcon>::of(scene()).leave(*this);
}

}  // namespace kits
