/*
 * Writes sounds down instead of playing them: plays and one-shots both become a PlayedSound and
 * pass through keep(), which bounds the record until takePlayed() empties it.
 */
#include "engine/audio/null_audio_backend.h"

#include "engine/audio/audio_clip.h"

namespace engine {

void NullAudioBackend::onPlay(const AudioSource&, const AudioClip& clip, float volume, float pitch,
                              bool loop) {
    keep({clip.name(), volume, pitch, loop, false});
}

void NullAudioBackend::onOneShot(const AudioSource&, const AudioClip& clip, float volume) {
    keep({clip.name(), volume, 1, false, true});
}

void NullAudioBackend::onStop(const AudioSource&) {
    ++stops_;
}

std::vector<PlayedSound> NullAudioBackend::takePlayed() {
    std::vector<PlayedSound> taken(std::make_move_iterator(record_.begin()),
                                   std::make_move_iterator(record_.end()));
    // Moving the entries out leaves their husks in the deque; without the clear the next take
    // would return them again.
    record_.clear();
    return taken;
}

void NullAudioBackend::keep(PlayedSound sound) {
    // A headless run that nobody reads must not grow without end.
    if (record_.size() == kRecordLimit) record_.pop_front();
    record_.push_back(std::move(sound));
}

}  // namespace engine
