/*
 * Sets the master volume through the static AudioMixer and checks that the mixer and its recording
 * backend agree on the value kept. The fixture installs a null backend before a test and restores
 * the volume after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class MasterVolume : public ::testing::Test {
  protected:
    MasterVolume() : backend(AudioMixer::useNullBackend()) {}
    // The volume lives in static state and outlasts the fixture, so without this reset the next
    // test would start at whatever this one left.
    ~MasterVolume() override { AudioMixer::setMasterVolume(1); }
    NullAudioBackend& backend;
};

TEST_F(MasterVolume, ClampedToZeroToOneAndPassedToTheBackend) {
    struct Row {
        float asked, kept;
    };
    const std::array<Row, 6> rows{
        {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::infinity(), 1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        AudioMixer::setMasterVolume(row.asked);
        EXPECT_EQ(AudioMixer::masterVolume(), row.kept);
        EXPECT_EQ(backend.masterVolume(), row.kept);
    }
}

TEST_F(MasterVolume, NanIsRefusedWithALogLine) {
    // 0.25 is neither a clamp limit nor the reset value, so finding it afterwards shows that NaN
    // changed nothing.
    AudioMixer::setMasterVolume(0.25f);
    LogCapture log;
    AudioMixer::setMasterVolume(std::nanf(""));
    EXPECT_EQ(AudioMixer::masterVolume(), 0.25f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "audio: master volume"));
}

TEST_F(MasterVolume, NewBackendHearsTheCurrentVolume) {
    AudioMixer::setMasterVolume(0.4f);
    NullAudioBackend& fresh = AudioMixer::useNullBackend();
    EXPECT_EQ(fresh.masterVolume(), 0.4f);
    EXPECT_EQ(&AudioMixer::backend(), &fresh);

    AudioBackend& fallback = AudioMixer::setBackend(nullptr);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(&fallback), nullptr) << "no backend means the null one";
}

}  // namespace
}  // namespace engine
