#include "engine/audio/null_sound_backend.h"

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"

namespace engine {

void NullSoundBackend::onPlay(const SoundEmitter&, const SoundClip& clip, float volume, float pitch,
                              bool loop) {
    keep({clip.name(), volume, pitch, loop, false});
}

void NullSoundBackend::onOneShot(const SoundEmitter& source, const SoundClip& clip, float volume) {
    // A one-shot plays at its source's pitch, as on the sound device.
    keep({clip.name(), volume, source.pitch(), false, true});
}

void NullSoundBackend::onStop(const SoundEmitter&) {
    ++stops_;
}

std::vector<PlayedSound> NullSoundBackend::takePlayed() {
    std::vector<PlayedSound> taken(std::make_move_iterator(record_.begin()),
                                   std::make_move_iterator(record_.end()));
    record_.clear();
    return taken;
}

void NullSoundBackend::keep(PlayedSound sound) {
    // A headless run that nobody reads must not grow without end.
    if (record_.size() == kRecordLimit) record_.pop_front();
    record_.push_back(std::move(sound));
}

}  // namespace engine
