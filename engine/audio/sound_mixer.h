#pragma once
// The process-wide end of the audio chain: the master volume over every source, and the backend that
// makes sources heard (a NullSoundBackend until a device backend is installed). Main thread only.
#include <memory>

#include "engine/audio/null_sound_backend.h"
#include "engine/audio/sound_backend.h"

namespace engine {

class SoundMixer {
  public:
    // 0..1, multiplies every source; 1 until set.
    static float masterVolume();
    // Clamped to 0..1; NaN is logged and leaves the volume unchanged. The backend hears the result.
    static void setMasterVolume(float volume);
    // Suspended, nothing is heard whatever the master volume (the app is in the background); the
    // game's master volume stays as it set it and is heard again once resumed. Not suspended at start.
    static void setSuspended(bool suspended);
    static bool suspended();

    // The backend in use.
    static SoundBackend& backend();
    // Installs a backend (null: a fresh NullSoundBackend) and tells it the master volume. Sources that
    // were playing keep their state but the new backend has not heard them: install before playing.
    static SoundBackend& setBackend(std::unique_ptr<SoundBackend> backend);
    // Installs a fresh, empty NullSoundBackend and returns it; for tests and headless runs.
    static NullSoundBackend& useNullBackend();
};

}  // namespace engine
