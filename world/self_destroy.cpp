/*
 * Queues one delayed call at scene start; when it runs, it destroys the owning object and logs
 * that.
 */
#include "world/self_destroy.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace world {

void SelfDestroy::onSceneStart() {
    callLater("DestroyItSelf", kLifetimeSeconds, [this] { DestroyItSelf(); });
}

void SelfDestroy::DestroyItSelf() {
    scene().destroy(object());
    engine::Log::info("Destroyed");
}

}  // namespace world
