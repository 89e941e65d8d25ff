#pragma once
// Where sounds go: the sources and the mixer tell the backend what starts, stops and changes; the
// backend makes it heard (or, for the null backend, writes it down). One backend serves the process
// (AudioMixer::backend()). Volumes passed here are the source's, 0 when muted; the master volume comes
// separately and applies on top.
namespace engine {

class AudioClip;
class AudioSource;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // The source starts the clip from its beginning, replacing what it played (not its one-shots).
    virtual void onPlay(const AudioSource& source, const AudioClip& clip, float volume, float pitch,
                        bool loop) = 0;
    // A clip played once over whatever the source plays; volume is the scale times the source volume.
    virtual void onOneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    // The source's clip stops (its one-shots play out).
    virtual void onStop(const AudioSource& source) = 0;
    // The source's clip holds where it is (paused) or goes on (resumed).
    virtual void onPause(const AudioSource& /*source*/, bool /*paused*/) {}
    // Volume, pitch, loop or mute changed while the source plays; read them from the source.
    virtual void onSourceChanged(const AudioSource& /*source*/) {}
    // The source is being destroyed: drop anything kept for it.
    virtual void onSourceGone(const AudioSource& /*source*/) {}
    // The master volume, 0..1; also sent once when the backend is installed.
    virtual void onMasterVolume(float volume) = 0;
};

}  // namespace engine
