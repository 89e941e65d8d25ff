/*
 * Tracks what an emitter plays and passes changes on to SoundMixer::backend(). The backend reports
 * nothing back: whether a clip has ended is worked out in isPlaying() from game time, the clip's
 * length and the pitch. playing_ therefore stays true after a clip runs out, until stop() clears
 * it. Pausing leaves playing_ set and adds paused_.
 */
#include "engine/audio/sound_emitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void SoundEmitter::setClip(std::shared_ptr<SoundClip> clip) {
    if (clip == clip_) return;
    // Stops while clip_ is still the old clip. isPlaying() relies on a clip being there while
    // playing_ is set, so a null clip must not arrive with it still true.
    stop();
    clip_ = std::move(clip);
}

void SoundEmitter::setVolume(float volume) {
    if (std::isnan(volume)) {
        logOnce(loggedBadValue_, "volume NaN refused, give 0..1");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    changed();
}

void SoundEmitter::setPitch(float pitch) {
    // Written as !(pitch > 0) so that NaN is refused too; isPlaying() divides by the pitch.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        logOnce(loggedBadValue_, "pitch " + std::to_string(pitch) + " refused, give a value above 0");
        return;
    }
    pitch_ = pitch;
    changed();
}

void SoundEmitter::setLoop(bool loop) {
    loop_ = loop;
    changed();
}

void SoundEmitter::setMute(bool mute) {
    mute_ = mute;
    changed();
}

Vec3 SoundEmitter::position() const {
    return transform().position();
}

void SoundEmitter::play() {
    if (!isLive()) return;
    if (!clip_) {
        logOnce(loggedNoClip_, "play() without a clip; set one first");
        return;
    }
    playing_ = true;
    paused_ = false;
    startedAt_ = time().gameTime();
    SoundMixer::backend().onPlay(*this, *clip_, heardVolume(), pitch_, loop_);
}

void SoundEmitter::stop() {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    SoundMixer::backend().onStop(*this);
}

void SoundEmitter::pause() {
    if (!isPlaying()) return;
    paused_ = true;
    pausedAt_ = time().gameTime();
    SoundMixer::backend().onPause(*this, true);
}

void SoundEmitter::unpause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so elapsed time goes
    // on from 2.
    startedAt_ += time().gameTime() - pausedAt_;
    SoundMixer::backend().onPause(*this, false);
}

void SoundEmitter::playOnce(const std::shared_ptr<SoundClip>& clip, float volumeScale) {
    if (!isLive()) return;
    if (!clip) {
        logOnce(loggedNoClip_, "playOnce() without a clip; pass a loaded clip");
        return;
    }
    const float scale = volumeScale > 0 ? volumeScale : 0;  // also NaN
    SoundMixer::backend().onOneShot(*this, *clip, scale * heardVolume());
}

double SoundEmitter::elapsedSeconds() const {
    return (paused_ ? pausedAt_ : time().gameTime()) - startedAt_;
}

bool SoundEmitter::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (loop_) return true;
    // A 3 s clip at pitch 2 is over after 1.5 s.
    return elapsedSeconds() < clip_->lengthSeconds() / pitch_;
}

void SoundEmitter::onSceneStart() {
    if (playOnStart) play();
}

void SoundEmitter::onDeactivate() {
    stop();
}

void SoundEmitter::onDestroyed() {
    SoundMixer::backend().onSourceGone(*this);
}

void SoundEmitter::changed() {
    // A source that is not playing needs no notice, as play() passes the current volume, pitch and
    // loop.
    if (playing_) SoundMixer::backend().onSourceChanged(*this);
}

void SoundEmitter::logOnce(bool& logged, const std::string& text) {
    if (logged) return;
    logged = true;
    Log::error("audio: source on '" + object().name() + "': " + text);
}

}  // namespace engine
