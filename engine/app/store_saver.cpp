#include "engine/app/store_saver.h"

#include "engine/core/scene.h"
#include "engine/store/key_value_store.h"

namespace engine {

void StoreSaver::render() {
    // Real time, not game time: a paused game must keep trying too.
    KeyValueStore::main().retry(scene_.clock().realTime());
}

}  // namespace engine
