/*
 * Computes six mono sound clips sample by sample from sines and seeded noise. Five of them fill a
 * float wave, which clip() limits and converts to 16-bit samples; the horn writes its samples
 * directly. A clip function makes its own noise source with a fixed seed, so the order and number
 * of next() calls decide the waveform: adding or moving a draw changes the samples after it.
 */
#include "city/traffic_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace city {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = std::numbers::pi_v<float>;

// A small fixed noise source: the same samples on every run and machine.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next() {  // -1..1
        // The unsigned arithmetic wraps modulo 2^32, which is what keeps the sequence identical
        // everywhere.
        state_ = state_ * 1664525u + 1013904223u;
        // Dropping the low 8 bits, the least random ones of such a generator, leaves 24 bits,
        // which a float holds exactly. 0 gives -1, 8388608 gives 0 and 16777215 gives just under
        // 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1;
    }

  private:
    std::uint32_t state_;
};

std::shared_ptr<engine::SoundClip> clip(std::string name, const std::vector<float>& wave) {
    std::vector<std::int16_t> samples(wave.size());
    // The clamp must come before the cast, since converting a float outside the 16-bit range is
    // undefined. A sum of 1.3 becomes 30000, a little under the 32767 limit.
    std::transform(wave.begin(), wave.end(), samples.begin(),
                   [](float v) { return static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 30000); });
    return engine::SoundClip::fromSamples(std::move(name), std::move(samples), 1, kRate);
}

}  // namespace

std::shared_ptr<engine::SoundClip> bigHitClip() {
    const int frames = kRate * 7 / 10;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    Noise noise(7);
    float low = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Moves 5% of the way to a new random value per frame, a simple low-pass filter; a smaller
        // factor gives a duller sound.
        low += (noise.next() - low) * 0.05f;  // darker noise for the body of the crash
        const float thump = std::sin(2 * kPi * 55 * t) * std::exp(-t * 9);
        // The thump dies faster than the noise: at the end, 0.7 s, exp(-6.3) leaves about 0.2% of
        // it, while exp(-3.5) leaves about 3% of the noise.
        wave[static_cast<std::size_t>(i)] =
            0.6f * thump + (0.5f * low + 0.3f * noise.next()) * std::exp(-t * 5);
    }
    return clip("big hit", wave);
}

std::shared_ptr<engine::SoundClip> smallHitClip() {
    // Integer division rounds 3307.5 down to 3307 frames.
    const int frames = kRate * 15 / 100;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    Noise noise(11);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        wave[static_cast<std::size_t>(i)] =
            (0.5f * std::sin(2 * kPi * 180 * t) + 0.4f * noise.next()) * std::exp(-t * 30);
    }
    return clip("small hit", wave);
}

std::shared_ptr<engine::SoundClip> burningClip() {
    const int frames = kRate * 2;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    Noise noise(23);
    float roar = 0;
    for (int i = 0; i < frames; ++i) {
        // One draw feeds the roar and a second decides on a pop, with a third for its level.
        // Passing 0.995 in a range of -1 to 1 happens about once in 400 frames, some 55 pops a
        // second.
        roar += (noise.next() - roar) * 0.02f;
        // Sparse pops over a low roar; the ends fade so the loop does not click.
        const float pop = noise.next() > 0.995f ? noise.next() : 0;
        // Frame 0 and the last frame get 0, frame 100 gets 0.5, and from frame 200 (about 9 ms)
        // the level is full.
        const float edge = std::min(1.0f, std::min(i, frames - 1 - i) / 200.0f);
        wave[static_cast<std::size_t>(i)] = (0.8f * roar + 0.6f * pop) * edge;
    }
    return clip("burning", wave);
}

std::shared_ptr<engine::SoundClip> bikeEngineClip() {
    const int frames = kRate;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    Noise noise(19);
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Whole periods in the second (40 Hz firing and its harmonics) keep the loop seamless.
        const float firing = std::sin(2 * kPi * 40 * t);
        // Cutting the negative half keeps one pulse per period; an even power would otherwise turn
        // it into a second one and double the beat to 80 Hz. The power narrows the pulse: 0.5
        // becomes 0.0625.
        const float pulse = std::pow(std::max(0.0f, firing), 4.0f);
        wave[static_cast<std::size_t>(i)] = 0.45f * pulse + 0.2f * std::sin(2 * kPi * 80 * t) +
                                            0.1f * std::sin(2 * kPi * 120 * t) + 0.05f * noise.next();
    }
    return clip("bike engine", wave);
}

std::shared_ptr<engine::SoundClip> skidClip() {
    const int frames = kRate;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    Noise noise(23);
    float band = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        band += (noise.next() - band) * 0.3f;
        // The filtered noise also sways the squeal's level. As band stays within -1 to 1, the
        // factor stays within 0.2 to 1 and the tone never flips sign.
        wave[static_cast<std::size_t>(i)] =
            0.25f * band + 0.2f * std::sin(2 * kPi * 900 * t) * (0.6f + 0.4f * band);
    }
    return clip("skid", wave);
}

std::shared_ptr<engine::SoundClip> hornClip() {
    constexpr int kRate = 22050;
    constexpr int kFrames = kRate / 2;
    std::vector<std::int16_t> samples(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Rises over the first 25 ms and falls over the last 50 ms: at 0.475 s the second factor
        // is 0.5.
        const float envelope = std::min(1.0f, t * 40) * std::min(1.0f, (0.5f - t) * 20);
        const float tone = 0.5f * std::sin(2 * kPi * 392 * t) + 0.5f * std::sin(2 * kPi * 494 * t);
        // No clamp is needed: tone and envelope stay within 1 in size, so the sample stays within
        // 12000.
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(tone * envelope * 12000);
    }
    return engine::SoundClip::fromSamples("horn", std::move(samples), 1, kRate);
}

}  // namespace city
