#pragma once
// The backend with no sound device: it plays nothing and writes down every play, so tests and the
// console's `played` command can see which sounds the game made and how loud. The default backend.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/sound_backend.h"

namespace engine {

struct PlayedSound {
    std::string clip;  // clip name
    float volume = 0;  // source volume (times the scale for a one-shot), 0..1, 0 when muted
    float pitch = 1;   // playback speed factor (a one-shot's is its source's)
    bool loop = false;
    bool oneShot = false;
    friend bool operator==(const PlayedSound&, const PlayedSound&) = default;
};

class NullSoundBackend : public SoundBackend {
  public:
    static constexpr std::size_t kRecordLimit = 1000;  // plays kept unread; older ones are dropped

    void onPlay(const SoundEmitter& source, const SoundClip& clip, float volume, float pitch,
                bool loop) override;
    void onOneShot(const SoundEmitter& source, const SoundClip& clip, float volume) override;
    void onStop(const SoundEmitter& source) override;
    void onMasterVolume(float volume) override { masterVolume_ = volume; }

    // Plays since the last take, oldest first; the record is cleared.
    std::vector<PlayedSound> takePlayed();
    // Plays since the last take, left in place.
    std::vector<PlayedSound> played() const { return {record_.begin(), record_.end()}; }
    std::size_t stopCount() const { return stops_; }      // onStop calls so far
    float masterVolume() const { return masterVolume_; }  // as last told, 0..1

  private:
    void keep(PlayedSound sound);

    std::deque<PlayedSound> record_;
    std::size_t stops_ = 0;
    float masterVolume_ = 1;
};

}  // namespace engine
