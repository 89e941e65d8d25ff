/*
 * Checks that SoundMixer keeps the master volume within 0 to 1, hands it to the installed backend
 * and carries it over to a new one. The null backend stores what it is told, which lets a test
 * read both ends.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class MasterVolume : public ::testing::Test {
  protected:
    MasterVolume() : backend(SoundMixer::useNullBackend()) {}
    // The volume is static and shared by the tests, so it goes back to 1 here.
    ~MasterVolume() override { SoundMixer::setMasterVolume(1); }
    NullSoundBackend& backend;
};

TEST_F(MasterVolume, ClampedToZeroToOneAndPassedToTheBackend) {
    struct Row {
        float asked, kept;
    };
    // Infinity has an order and clamps to 1; NaN has none, so it gets its own test.
    const std::array<Row, 6> rows{
        {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::infinity(), 1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        SoundMixer::setMasterVolume(row.asked);
        EXPECT_EQ(SoundMixer::masterVolume(), row.kept);
        EXPECT_EQ(backend.masterVolume(), row.kept);
    }
}

TEST_F(MasterVolume, NanIsRefusedWithALogLine) {
    SoundMixer::setMasterVolume(0.25f);
    LogCapture log;
    SoundMixer::setMasterVolume(std::nanf(""));
    EXPECT_EQ(SoundMixer::masterVolume(), 0.25f);
    EXPECT_TRUE(log.contains(LogLevel::Error, "audio: master volume"));
}

TEST_F(MasterVolume, NewBackendHearsTheCurrentVolume) {
    SoundMixer::setMasterVolume(0.4f);
    NullSoundBackend& fresh = SoundMixer::useNullBackend();
    // No setMasterVolume call follows the swap, so installing a backend must itself pass on the
    // 0.4.
    EXPECT_EQ(fresh.masterVolume(), 0.4f);
    EXPECT_EQ(&SoundMixer::backend(), &fresh);

    SoundBackend& fallback = SoundMixer::setBackend(nullptr);
    EXPECT_NE(dynamic_cast<NullSoundBackend*>(&fallback), nullptr) << "no backend means the null one";
}

}  // namespace
}  // namespace engine
