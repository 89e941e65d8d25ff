/*
 * Keeps the playback state of one sound source and reports its changes to the mixer's backend.
 * Nothing comes back from the backend: whether a clip is still playing is worked out from game
 * time, the clip's length and the pitch. Starting, pausing and resuming therefore maintain the
 * timestamps this relies on.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing; a different one stops playback before the
    // swap, so playing_ never stays set with a null clip.
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    if (std::isnan(volume)) {
        logOnce(loggedBadValue_, "volume NaN refused, give 0..1");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    changed();
}

void AudioSource::setPitch(float pitch) {
    // Written as a negated comparison so that NaN is refused too; the pitch is a divisor in
    // isPlaying.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        logOnce(loggedBadValue_, "pitch " + std::to_string(pitch) + " refused, give a value above 0");
        return;
    }
    pitch_ = pitch;
    changed();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    changed();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    changed();
}

Vec3 AudioSource::position() const {
    return transform().position();
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    if (!clip_) {
        logOnce(loggedNoClip_, "play() without a clip; set one first");
        return;
    }
    // Calling this during playback starts over: the pause is cleared and the elapsed time counts
    // from now.
    playing_ = true;
    paused_ = false;
    startedAt_ = time().gameTime();
    AudioMixer::backend().onPlay(*this, *clip_, heardVolume(), pitch_, loop_);
}

void AudioSource::stop() {
    // playing_ stays true after a clip has run out, so the backend is still told to stop then.
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    AudioMixer::backend().onStop(*this);
}

void AudioSource::pause() {
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = time().gameTime();
    AudioMixer::backend().onPause(*this, true);
}

void AudioSource::unpause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Moves the start forward by the length of the pause: started at 10, paused at 12 and resumed
    // at 20 gives a start of 18, so 2 seconds have elapsed, as before the pause.
    startedAt_ += time().gameTime() - pausedAt_;
    AudioMixer::backend().onPause(*this, false);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        logOnce(loggedNoClip_, "playOneShot() without a clip; pass a loaded clip");
        return;
    }
    const float scale = volumeScale > 0 ? volumeScale : 0;  // also NaN
    AudioMixer::backend().onOneShot(*this, *clip, scale * heardVolume());
}

double AudioSource::elapsedSeconds() const {
    return (paused_ ? pausedAt_ : time().gameTime()) - startedAt_;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (loop_) return true;
    // A 3-second clip at pitch 2 counts as playing for 1.5 seconds of game time.
    return elapsedSeconds() < clip_->lengthSeconds() / pitch_;
}

void AudioSource::onSceneStart() {
    if (playOnStart) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    AudioMixer::backend().onSourceGone(*this);
}

void AudioSource::changed() {
    if (playing_) AudioMixer::backend().onSourceChanged(*this);
}

// The caller's flag limits the log to one line per kind of mistake; volume and pitch share a flag,
// so a refused pitch after a refused volume is not logged.
void AudioSource::logOnce(bool& logged, const std::string& text) {
    if (logged) return;
    logged = true;
    Log::error("audio: source on '" + object().name() + "': " + text);
}

}  // namespace engine
