/*
 * Checks how a SoundClip derives its frame count and length, both from samples given up front and
 * from a generator run on demand, and that unusable formats give an empty clip and a logged error.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(AudioClipData, LengthComesFromFramesAndRateAndBadDataIsLogged) {
    struct Row {
        const char* label;
        std::size_t samples;
        int channels, rate;
        std::size_t frames;
        double seconds;
        bool logged;
    };
    // Frames are samples divided by channels, rounded down, and seconds are frames divided by
    // rate: 7 samples in 2 channels make 3 frames, which at rate 4 last 0.75 s.
    const std::array<Row, 6> rows{{
        {"mono", 44100, 1, 44100, 44100, 1.0, false},
        {"stereo halves the frames", 44100, 2, 44100, 22050, 0.5, false},
        {"low rate", 300, 1, 100, 300, 3.0, false},
        {"partial last frame dropped", 7, 2, 4, 3, 0.75, true},
        {"no channels", 100, 0, 44100, 0, 0.0, true},
        {"no rate", 100, 1, 0, 0, 0.0, true},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        LogCapture log;
        auto clip =
            SoundClip::fromSamples("horn", std::vector<std::int16_t>(row.samples, 7), row.channels, row.rate);
        // Even a refused format yields a clip object, so callers get an empty clip and not null.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->frameCount(), row.frames);
        EXPECT_DOUBLE_EQ(clip->lengthSeconds(), row.seconds);
        // The stored samples are cut to whole frames, 7 becoming a multiple of 2. The modulo also
        // needs channels() to be nonzero for the row built with 0 channels.
        EXPECT_EQ(clip->samples().size() % static_cast<std::size_t>(clip->channels()), 0u);
        EXPECT_EQ(log.contains(LogLevel::Error, "audio: clip 'horn'"), row.logged);
    }
}

// A generated clip knows its length before its samples exist, makes them once, on the first ask.
TEST(AudioClipData, AGeneratedClipMakesItsSamplesOnceWhenFirstAsked) {
    int calls = 0;
    auto clip = SoundClip::fromGenerator("music", 4, 2, 8000, [&calls] {
        ++calls;
        return std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    EXPECT_EQ(clip->frameCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 4.0 / 8000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A second ask returns the samples already made, so the count below stays at 1.
    EXPECT_EQ(clip->samples().size(), 8u);
    EXPECT_EQ(calls, 1);

    LogCapture log;
    auto refused = SoundClip::fromGenerator("bad", 4, 0, 8000, [&calls] {
        ++calls;
        return std::vector<std::int16_t>(4, 1);
    });
    EXPECT_EQ(refused->frameCount(), 0u);
    EXPECT_TRUE(refused->samples().empty());
    EXPECT_EQ(calls, 1) << "a refused clip never runs its generator";
    EXPECT_TRUE(log.contains(LogLevel::Error, "audio: clip 'bad'"));
}

}  // namespace
}  // namespace engine
