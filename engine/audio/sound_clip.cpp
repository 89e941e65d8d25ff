/*
 * Builds clips from samples at hand or from a generator run on demand. Both factories share one
 * test of channels and rate, so the divisions by them never meet a zero. A generated clip gets its
 * frame count at creation, so its length is known before samples() fills in the data, once, behind
 * the once_flag.
 */
#include "engine/audio/sound_clip.h"

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<SoundClip> SoundClip::fromSamples(std::string name, std::vector<std::int16_t> samples,
                                                  int channels, int sampleRate) {
    if (channels < 1 || channels > kMaxChannels || sampleRate < 1 || sampleRate > kMaxSampleRate) {
        Log::error("audio: clip '" + name + "' has " + std::to_string(channels) + " channels at " +
                   std::to_string(sampleRate) + " Hz; expected 1.." + std::to_string(kMaxChannels) +
                   " at 1.." + std::to_string(kMaxSampleRate) + " Hz, so it is silent; check the sound file");
        // One channel at 44100 Hz keeps the length arithmetic defined, and no samples means 0
        // frames.
        return std::shared_ptr<SoundClip>(new SoundClip(std::move(name), {}, 1, 44100));
    }
    if (const std::size_t partial = samples.size() % static_cast<std::size_t>(channels); partial != 0) {
        Log::error("audio: clip '" + name + "' ends in a partial frame (" + std::to_string(samples.size()) +
                   " samples for " + std::to_string(channels) + " channels); dropping the last " +
                   std::to_string(partial) + ", check the sound file");
        // For 7 samples in 2 channels, 7 % 2 = 1 is dropped, leaving 6 samples, or 3 frames.
        samples.resize(samples.size() - partial);
    }
    return std::shared_ptr<SoundClip>(
        new SoundClip(std::move(name), std::move(samples), channels, sampleRate));
}

std::shared_ptr<SoundClip> SoundClip::fromGenerator(std::string name, std::size_t frames, int channels,
                                                    int sampleRate,
                                                    std::function<std::vector<std::int16_t>()> generate) {
    std::shared_ptr<SoundClip> clip = fromSamples(std::move(name), {}, channels, sampleRate);
    // A refusal shows as a changed format: 0 channels asked for come back as 1.
    if (clip->channels_ != channels || clip->sampleRate_ != sampleRate || !generate)
        return clip;  // refused: silent, as fromSamples says
    clip->frames_ = frames;
    clip->generate_ = std::move(generate);
    return clip;
}

const std::vector<std::int16_t>& SoundClip::samples() const {
    // Threads arriving during generation wait for it; if the generator throws, the next call tries
    // again.
    std::call_once(generated_, [this] {
        if (!generate_) return;
        samples_ = generate_();
        const std::size_t expected = frames_ * static_cast<std::size_t>(channels_);
        RIDEOUT_CHECK(samples_.size() == expected, "a sound generator gave the wrong number of samples");
        // Holds the data to the length frameCount() already reports.
        samples_.resize(expected, 0);
        generate_ = nullptr;
    });
    return samples_;
}

}  // namespace engine
