/*
 * Keeps the master volume, the suspend flag and the installed backend in one static state. Each
 * change to any of them ends by sending the backend the effective volume. The backend is never
 * null, so callers of backend() need no test.
 */
#include "engine/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

struct MixerState {
    float masterVolume = 1;
    bool suspended = false;
    std::unique_ptr<SoundBackend> backend = std::make_unique<NullSoundBackend>();
};

// Built on first use, so sources created during static start-up still find a backend.
MixerState& state() {
    static MixerState s;
    return s;
}

// What the backend hears: nothing while suspended.
float heard(const MixerState& s) {
    return s.suspended ? 0.0f : s.masterVolume;
}

}  // namespace

float SoundMixer::masterVolume() {
    return state().masterVolume;
}

void SoundMixer::setMasterVolume(float volume) {
    // Tested first because std::clamp passes NaN through: its comparisons are all false.
    if (std::isnan(volume)) {
        Log::error("audio: master volume NaN refused, give 0..1; it stays " +
                   std::to_string(state().masterVolume));
        return;
    }
    state().masterVolume = std::clamp(volume, 0.0f, 1.0f);
    state().backend->onMasterVolume(heard(state()));
}

void SoundMixer::setSuspended(bool suspended) {
    // masterVolume stays untouched: at 0.6, suspending sends 0 and resuming sends 0.6.
    state().suspended = suspended;
    state().backend->onMasterVolume(heard(state()));
}

bool SoundMixer::suspended() {
    return state().suspended;
}

SoundBackend& SoundMixer::backend() {
    return *state().backend;
}

SoundBackend& SoundMixer::setBackend(std::unique_ptr<SoundBackend> backend) {
    MixerState& s = state();
    // Destroys the previous backend, so references to it must not be used afterwards.
    s.backend = backend ? std::move(backend) : std::make_unique<NullSoundBackend>();
    s.backend->onMasterVolume(heard(s));
    return *s.backend;
}

NullSoundBackend& SoundMixer::useNullBackend() {
    auto fresh = std::make_unique<NullSoundBackend>();
    // Moving the pointer leaves the object in place, so this stays valid until the next
    // setBackend().
    NullSoundBackend& ref = *fresh;
    setBackend(std::move(fresh));
    return ref;
}

}  // namespace engine
