#pragma once
// A sound emitter on a scene object: one clip it plays (and restarts, loops, pauses, stops), plus any
// number of one-shots over it. Its 3D position is its object's world position. It plays only while it
// is enabled on an active object: play() and playOnce() then do nothing, and disabling or hiding
// a playing source stops it. Playback time is game time, so a pause of the game (speed 0) holds it.
#include <memory>
#include <string>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"
#include "engine/core/types.h"

namespace engine {

class SoundEmitter : public Component {
  public:
    SoundEmitter() = default;
    explicit SoundEmitter(std::shared_ptr<SoundClip> clip) : clip_(std::move(clip)) {}

    bool playOnStart = false;  // plays the clip at scene start

    const std::shared_ptr<SoundClip>& clip() const { return clip_; }  // may be null
    // Changing the clip stops the current one.
    void setClip(std::shared_ptr<SoundClip> clip);
    float volume() const { return volume_; }  // 0..1
    // 0..1, clamped; NaN is logged once and leaves the volume unchanged.
    void setVolume(float volume);
    float pitch() const { return pitch_; }  // > 0
    // Playback speed factor, > 0 (2 is an octave up and twice as fast); anything else is logged once
    // and leaves the pitch unchanged.
    void setPitch(float pitch);
    // A looping clip starts over at its end until stopped.
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }  // silenced without stopping
    // A muted source goes on playing at volume 0.
    void setMute(bool mute);
    // 3D: heard from its position; otherwise the same everywhere.
    bool spatial() const { return spatial_; }
    void setSpatial(bool spatial) { spatial_ = spatial; }
    // Its object's world position, metres.
    Vec3 position() const;

    // Plays the clip from its beginning (restarting it when already playing). Without a clip it logs
    // once and plays nothing.
    void play();
    // Stops the clip; one-shots play out.
    void stop();
    // Holds the clip where it is; unpause() goes on from there.
    void pause();
    void unpause();
    bool isPaused() const { return playing_ && paused_; }
    // Plays a clip once at volumeScale (0 or more) times the source volume without interrupting the
    // source's own clip. One-shots do not count in isPlaying().
    void playOnce(const std::shared_ptr<SoundClip>& clip, float volumeScale = 1);
    // From play() for the clip's length divided by the pitch, in game time; until stop() when looping;
    // false while paused.
    bool isPlaying() const;

    void onSceneStart() override;
    void onDeactivate() override;
    void onDestroyed() override;

  private:
    float heardVolume() const { return mute_ ? 0 : volume_; }
    double elapsedSeconds() const;  // game time of the current clip's play, pauses taken out
    void changed();
    void logOnce(bool& logged, const std::string& text);

    std::shared_ptr<SoundClip> clip_;
    float volume_ = 1;  // 0..1
    float pitch_ = 1;   // > 0
    bool loop_ = false;
    bool mute_ = false;
    bool spatial_ = false;

    bool playing_ = false;
    bool paused_ = false;
    double startedAt_ = 0;  // game seconds, moved forward by the length of each pause
    double pausedAt_ = 0;   // game seconds
    bool loggedNoClip_ = false;
    bool loggedBadValue_ = false;
};

}  // namespace engine
