/*
 * Tries the sound device unless muted and falls back to the null backend, so a backend is
 * installed on every path.
 */
#include "engine/audio/sound_output.h"

#include <string>

#include "engine/audio/openal_sound_backend.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"

namespace engine {

OpenAlSoundBackend* installSoundOutput(bool mute) {
    if (mute) {
        SoundMixer::useNullBackend();
        Log::info("audio: muted (--mute); sounds are recorded, not played");
        return nullptr;
    }
    Result<std::unique_ptr<OpenAlSoundBackend>> device = OpenAlSoundBackend::open();
    if (!device) {
        SoundMixer::useNullBackend();
        Log::info("audio: " + device.detail() + "; sounds are recorded, not played, and the game runs on");
        return nullptr;
    }
    // The mixer becomes the owner, so this pointer lasts only until another backend is installed.
    OpenAlSoundBackend* backend = device->get();
    SoundMixer::setBackend(std::move(*device));
    return backend;
}

}  // namespace engine
