#pragma once
// Where sounds go: the sources and the mixer tell the backend what starts, stops and changes; the
// backend makes it heard (or, for the null backend, writes it down). One backend serves the process
// (SoundMixer::backend()). Volumes passed here are the source's, 0 when muted; the master volume comes
// separately and applies on top.
namespace engine {

class SoundClip;
class SoundEmitter;

class SoundBackend {
  public:
    virtual ~SoundBackend() = default;

    // The source starts the clip from its beginning, replacing what it played (not its one-shots).
    virtual void onPlay(const SoundEmitter& source, const SoundClip& clip, float volume, float pitch,
                        bool loop) = 0;
    // A clip played once over whatever the source plays; volume is the scale times the source volume.
    virtual void onOneShot(const SoundEmitter& source, const SoundClip& clip, float volume) = 0;
    // The source's clip stops (its one-shots play out).
    virtual void onStop(const SoundEmitter& source) = 0;
    // The source's clip holds where it is (paused) or goes on (resumed).
    virtual void onPause(const SoundEmitter& /*source*/, bool /*paused*/) {}
    // Volume, pitch, loop or mute changed while the source plays; read them from the source.
    virtual void onSourceChanged(const SoundEmitter& /*source*/) {}
    // The source is being destroyed: drop anything kept for it.
    virtual void onSourceGone(const SoundEmitter& /*source*/) {}
    // The master volume, 0..1; also sent once when the backend is installed.
    virtual void onMasterVolume(float volume) = 0;
};

}  // namespace engine
