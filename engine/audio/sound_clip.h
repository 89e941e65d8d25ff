#pragma once
// A sound in memory: 16-bit PCM samples, channels interleaved. Shared between sources through
// std::shared_ptr; immutable once made (a clip made from a generator makes its samples when they are
// first asked for, so sounds synthesized in code cost nothing until a device plays them). A device backend
// keeps its copy keyed by the clip and checks weak_from_this(), so a freed clip's address reused by another
// never plays the old sound.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class SoundClip : public std::enable_shared_from_this<SoundClip> {
  public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxSampleRate = 384000;  // frames per second

    // A clip from interleaved samples. Bad data is logged: channels outside 1..kMaxChannels or a rate
    // outside 1..kMaxSampleRate give a silent clip of length 0; a trailing partial frame is dropped.
    static std::shared_ptr<SoundClip> fromSamples(std::string name, std::vector<std::int16_t> samples,
                                                  int channels, int sampleRate);
    // A clip of `frames` frames whose samples `generate` makes on the first samples() call (from any
    // thread, once). It must give frames * channels samples; a wrong count is a programmer's mistake,
    // padded with silence or cut to fit. Bad channels or rate are as for fromSamples.
    static std::shared_ptr<SoundClip> fromGenerator(std::string name, std::size_t frames, int channels,
                                                    int sampleRate,
                                                    std::function<std::vector<std::int16_t>()> generate);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const;
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }  // frames per second
    std::size_t frameCount() const { return frames_; }
    // Seconds at pitch 1.
    double lengthSeconds() const { return static_cast<double>(frameCount()) / sampleRate_; }

  private:
    SoundClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
        : name_(std::move(name)),
          samples_(std::move(samples)),
          frames_(samples_.size() / static_cast<std::size_t>(channels)),
          channels_(channels),
          sampleRate_(sampleRate) {}

    std::string name_;
    mutable std::vector<std::int16_t> samples_;
    std::size_t frames_;
    int channels_;
    int sampleRate_;
    // Set for a clip made from a generator until its samples are made.
    mutable std::function<std::vector<std::int16_t>()> generate_;
    mutable std::once_flag generated_;
};

}  // namespace engine
