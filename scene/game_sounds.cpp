#include "scene/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace scene {

namespace {

constexpr int kRate = 22050;  // frames per second
constexpr float kPi = std::numbers::pi_v<float>;

using Wave = std::vector<float>;

// A fraction of a frame is dropped: 0.35 s is 7717.5 frames and gives 7717 samples.
Wave silence(float seconds) {
    return Wave(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Equal temperament, where 12 semitones double the frequency: 0 gives 440 Hz, 12 gives 880 and -12
// gives 220.
float note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// Adds a tone with a short attack and an exponential fall, `shape` 0 sine .. 1 bright (added odd harmonics).
void tone(Wave& wave, float start, float length, float hz, float gain, float decay, float shape = 0) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    // Samples are added to what is there, so overlapping tones mix. The second test cuts off
    // whatever would run past the end of the buffer.
    for (std::size_t i = 0; i < count && first + i < wave.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The attack reaches full level after 5 ms (1/200 s), and the closing ramp covers the last
        // 12.5 ms (1/80 s).
        const float envelope = std::min(1.0f, t * 200) * std::exp(-t * decay) *
                               std::min(1.0f, (length - t) * 80);  // no click at the end
        const float phase = 2 * kPi * hz * t;
        const float s = std::sin(phase) + shape * (std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5);
        wave[first + i] += gain * envelope * s;
    }
}

std::vector<std::int16_t> pcm(const Wave& wave) {
    std::vector<std::int16_t> samples(wave.size());
    std::transform(wave.begin(), wave.end(), samples.begin(),
                   [](float v) { return static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 30000); });
    return samples;
}

std::shared_ptr<engine::SoundClip> clip(const char* name, const Wave& wave) {
    return engine::SoundClip::fromSamples(name, pcm(wave), 1, kRate);
}

// A clip of `seconds` whose wave `make` synthesizes when a device first plays it: the music loops take
// most of a start-up to make, and a headless run never plays them.
std::shared_ptr<engine::SoundClip> clip(const char* name, float seconds, std::function<Wave()> make) {
    return engine::SoundClip::fromGenerator(name, silence(seconds).size(), 1, kRate,
                                            [make = std::move(make)] { return pcm(make()); });
}

// A loop of `bars` bars of four beats: bass on every beat, a chord stab on the off-beats and a lead
// line, over a chord progression given as semitone roots from A4.
float loopSeconds(float bpm, std::size_t bars) {
    return 4 * (60 / bpm) * static_cast<float>(bars);
}

Wave musicLoop(float bpm, const std::vector<int>& roots, const std::vector<int>& lead, float brightness) {
    const float beat = 60 / bpm;
    Wave wave = silence(loopSeconds(bpm, roots.size()));
    const float bar = 4 * beat;
    for (std::size_t b = 0; b < roots.size(); ++b) {
        const float at = bar * static_cast<float>(b);
        const int root = roots[b];
        for (int i = 0; i < 4; ++i) {
            const float t = at + beat * static_cast<float>(i);
            tone(wave, t, beat * 0.9f, note(root - 24), 0.28f, 3, 0.6f);
            for (int interval : {0, 4, 7})
                tone(wave, t + beat / 2, beat * 0.4f, note(root + interval), 0.07f, 9, brightness);
        }
    }
    const float step = beat / 2;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        if (lead[i] == -99) continue;  // a rest
        tone(wave, step * static_cast<float>(i), step * 0.95f, note(lead[i]), 0.12f, 4, brightness);
    }
    return wave;
}

GameSounds make() {
    GameSounds s;
    {
        Wave w = silence(0.06f);
        tone(w, 0, 0.06f, 1800, 0.5f, 60, 0.3f);
        s.btn_click = clip("btn_click", w);
    }
    {
        Wave w = silence(0.35f);
        tone(w, 0, 0.35f, 1000, 0.5f, 3);
        s.beep = clip("beep", w);
    }
    {
        Wave w = silence(0.08f);
        tone(w, 0, 0.08f, 1200, 0.5f, 45, 0.6f);
        s.click = clip("click", w);
    }
    {
        Wave w = silence(0.3f);
        tone(w, 0, 0.12f, note(7), 0.4f, 8);
        tone(w, 0.1f, 0.2f, note(12), 0.4f, 8);
        s.PickupAudio = clip("PickupAudio", w);
    }
    {
        Wave w = silence(0.6f);
        tone(w, 0, 0.18f, note(0), 0.35f, 6, 0.4f);
        tone(w, 0.18f, 0.18f, note(5), 0.35f, 6, 0.4f);
        tone(w, 0.36f, 0.24f, note(9), 0.35f, 6, 0.4f);
        s.MAssignSound = clip("MAssignSound", w);
    }
    {
        Wave w = silence(1.2f);
        const int phrase[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i)
            tone(w, 0.14f * static_cast<float>(i), i == 3 ? 0.64f : 0.14f, note(phrase[i]), 0.35f, 3, 0.5f);
        for (int interval : {3, 7, 10}) tone(w, 0.42f, 0.78f, note(interval), 0.12f, 2, 0.5f);
        s.McSound = clip("McSound", w);
    }
    {
        Wave w = silence(1.0f);
        const int phrase[] = {2, -1, -4, -8};
        for (int i = 0; i < 4; ++i)
            tone(w, 0.2f * static_cast<float>(i), i == 3 ? 0.4f : 0.2f, note(phrase[i]), 0.35f, 3, 0.7f);
        s.MfSound = clip("MfSound", w);
    }
    // Music: A minor, F, C, G at 120 beats a minute; the garage's calmer loop in C, Am, F, G at 92.
    s.GamePlayMusic = clip("GamePlayMusic", loopSeconds(120, 4), [] {
        return musicLoop(120, {0, -4, 3, -2},
                         {12, -99, 15, 12, 10, -99, 7,  -99, 8,  -99, 12, 8,  7,  -99, 3, -99,
                          15, -99, 19, 15, 14, -99, 10, -99, 14, -99, 17, 14, 10, -99, 7, -99},
                         0.5f);
    });
    s.GarageMusic = clip("GarageMusic", loopSeconds(92, 4), [] {
        return musicLoop(92, {3, 0, -4, -2},
                         {15, -99, -99, 19, -99, 22, -99, -99, 12, -99, -99, 15, -99, 19, -99, -99}, 0.2f);
    });
    return s;
}

}  // namespace

const GameSounds& gameSounds() {
    // A function-local static is initialized once, even if several threads make the first call
    // together, and the clips stay referenced until the program ends.
    static const GameSounds sounds = make();
    return sounds;
}

}  // namespace scene
