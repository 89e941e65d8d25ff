#pragma once
// Sound through OpenAL Soft: one AL source per SoundEmitter for its clip, a small pool for one-shots,
// one AL buffer per clip (uploaded on first play). The listener sits where the runner puts it (the
// drawing camera, set once a frame with setListener) and spatial sources at their objects (follow(),
// once a frame). Our world is left-handed (+Z ahead) and OpenAL's right-handed (-Z ahead), so z flips
// on the way in. Main thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/sound_backend.h"
#include "engine/core/result.h"
#include "engine/core/types.h"

namespace engine {

class SoundClip;
class SoundEmitter;

// Where the game is heard from, in world space (metres; forward and up are unit vectors).
struct ListenerPose {
    Vec3 position{0, 0, 0};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};

class OpenAlSoundBackend : public SoundBackend {
  public:
    static constexpr std::size_t kOneShotVoices = 24;  // one-shots heard at once; the oldest gives way
    static constexpr float kReferenceDistance = 4;  // metres within which a spatial sound is at full volume
    static constexpr float kMaxDistance = 250;      // metres beyond which it fades no further

    // The default device's backend; a failure when there is no device.
    static Result<std::unique_ptr<OpenAlSoundBackend>> open();
    ~OpenAlSoundBackend() override;
    OpenAlSoundBackend(const OpenAlSoundBackend&) = delete;
    OpenAlSoundBackend& operator=(const OpenAlSoundBackend&) = delete;

    void onPlay(const SoundEmitter& source, const SoundClip& clip, float volume, float pitch,
                bool loop) override;
    void onOneShot(const SoundEmitter& source, const SoundClip& clip, float volume) override;
    void onStop(const SoundEmitter& source) override;
    void onPause(const SoundEmitter& source, bool paused) override;
    void onSourceChanged(const SoundEmitter& source) override;
    void onSourceGone(const SoundEmitter& source) override;
    void onMasterVolume(float volume) override;

    // The listener's pose; the runner sets it from the drawing camera before follow().
    void setListener(const ListenerPose& pose);
    // Spatial sources to their objects; buffers of clips nobody holds are freed. Once a frame.
    void follow();

    const std::string& deviceName() const { return deviceName_; }
    // The AL source playing the emitter's clip, 0 if it has none yet (for tests).
    unsigned sourceOf(const SoundEmitter& emitter) const;
    std::size_t bufferCount() const { return buffers_.size(); }
    // The AL buffer holding the clip's samples, 0 if it has none yet (for tests).
    unsigned bufferOf(const SoundClip& clip) const;

  private:
    OpenAlSoundBackend() = default;
    struct Buffer {
        std::weak_ptr<const SoundClip> clip;
        unsigned id = 0;
    };
    unsigned bufferFor(const SoundClip& clip);
    unsigned sourceFor(const SoundEmitter& emitter);
    unsigned freeVoice();
    void freeRetiredBuffers();
    static void place(unsigned source, const SoundEmitter& emitter);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    std::unordered_map<const SoundClip*, Buffer> buffers_;
    std::unordered_map<const SoundEmitter*, unsigned> sources_;
    std::vector<unsigned> voices_;   // one-shot sources, oldest use first
    std::vector<unsigned> retired_;  // buffers of freed clips, deleted once no voice plays them
};

}  // namespace engine
