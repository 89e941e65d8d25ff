#pragma once
// The game's own scene in a runtime of this process, for tests that play it without the program: the log
// quiet, sound on the null backend, the scene loaded and no frame run yet.
#include <memory>

#include "engine/app/runtime.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "scene/game_scene.h"

namespace engine::testing {

inline std::unique_ptr<Runtime> loadGame(const Runtime::Options& options) {
    Log::setEcho(false);
    SoundMixer::useNullBackend();
    auto runtime = std::make_unique<Runtime>(options);
    runtime->scene().setLoader([](Scene& s) { scene::loadGameScene(s, {}); });
    runtime->scene().load();
    return runtime;
}

}  // namespace engine::testing
