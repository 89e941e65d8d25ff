/*
 * Plays clips through a SoundEmitter in a real Scene and checks two sides: the emitter's own state
 * as game time passes, and the record the null backend keeps of sounds started and stopped. Time
 * moves only through runFrame, so a clip's end is a matter of counting frames. Tests empty the
 * backend's record with takePlayed before looking at what a later call adds.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr double kFrame = 0.25;  // seconds; exact in binary, so clip ends fall on known frames

// Makes a mono clip of silence with the given length: 0.5 s at 100 frames per second is 50
// samples. The cast cuts off any fraction of a frame.
std::shared_ptr<SoundClip> clipOf(const char* name, double seconds) {
    constexpr int kRate = 100;  // frames per second; small clips, exact lengths
    return SoundClip::fromSamples(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate)),
                                  1, kRate);
}

class Sources : public ::testing::Test {
  protected:
    // The null backend goes in first, so whatever the emitter sends is recorded. The one frame run
    // here lets the emitter start before a test calls play().
    Sources() : backend(SoundMixer::useNullBackend()) {
        SceneObject& bike = scene.createObject("bike");
        source = &bike.add<SoundEmitter>(clipOf("engine", 1.0));
        scene.runFrame(kFrame);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) scene.runFrame(kFrame);
    }

    NullSoundBackend& backend;
    Scene scene;
    SoundEmitter* source = nullptr;
    std::shared_ptr<SoundClip> horn = clipOf("horn", 0.5);
};

TEST_F(Sources, PlaysForTheClipLengthOverPitchInGameTime) {
    struct Row {
        const char* label;
        float pitch, speed;
        bool loop;
        int frames;  // of 0.25 s after play()
        bool playing;
    };
    // A clip lasts length / pitch in game time: 1.0 s at pitch 0.5 is 2 s, or 8 frames of 0.25 s.
    // Reaching the end exactly counts as ended, hence the pairs of rows one frame apart. At speed
    // 0 game time stands still, so the clip never gets there.
    const std::array<Row, 9> rows{{
        {"just started", 1, 1, false, 0, true},
        {"before the end", 1, 1, false, 3, true},
        {"at the end", 1, 1, false, 4, false},
        {"twice as fast, before its end", 2, 1, false, 1, true},
        {"twice as fast, at its end", 2, 1, false, 2, false},
        {"half speed, before its end", 0.5f, 1, false, 7, true},
        {"half speed, at its end", 0.5f, 1, false, 8, false},
        {"looped, long after the length", 1, 1, true, 20, true},
        {"game paused, long after the length", 1, 0, false, 20, true},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        source->setPitch(row.pitch);
        source->setLoop(row.loop);
        scene.clock().setSpeed(row.speed);
        source->play();
        run(row.frames);
        EXPECT_EQ(source->isPlaying(), row.playing);
        source->stop();
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(Sources, PlayRestartsAndEachPlayReachesTheBackend) {
    source->setVolume(0.6f);
    source->setPitch(1.5f);
    source->play();
    run(2);
    // At pitch 1.5 the clip lasts 1 / 1.5 = 0.67 s. Two frames after this call 1.0 s has passed
    // since the first play(), so the source can still be playing only if its place went back to
    // the start.
    source->play();
    run(2);
    EXPECT_TRUE(source->isPlaying()) << "0.5 s since the restart, of 0.67 s";
    run(1);
    EXPECT_FALSE(source->isPlaying());
    const PlayedSound expected{"engine", 0.6f, 1.5f, false, false};
    EXPECT_EQ(backend.takePlayed(), (std::vector<PlayedSound>{expected, expected}));
    EXPECT_TRUE(backend.takePlayed().empty()) << "a take clears the record";
}

TEST_F(Sources, PauseHoldsThePlaceAndStopEndsIt) {
    source->play();
    run(2);
    source->pause();
    EXPECT_TRUE(source->isPaused());
    EXPECT_FALSE(source->isPlaying());
    // Ten frames are 2.5 s, more than the whole clip, so the source would have ended here if
    // paused time counted.
    run(10);
    source->unpause();
    run(1);
    EXPECT_TRUE(source->isPlaying()) << "0.75 s played, pauses not counted";
    run(1);
    EXPECT_FALSE(source->isPlaying());

    source->play();
    source->stop();
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    // The count covers the whole test, so neither the pause nor the clip running out above was
    // reported as a stop.
    EXPECT_EQ(backend.stopCount(), 1u) << "stopping a stopped source says nothing";
}

TEST_F(Sources, OneShotsPlayAtScaleTimesVolumeOverTheClip) {
    struct Row {
        float volume, scale;
        bool muted;
        float heard;
    };
    // Heard volume is volume times scale, 0.5 x 0.5 = 0.25. A negative scale is heard as 0, and
    // mute gives 0 whatever the rest. Silent one-shots still reach the backend, as the size check
    // below requires.
    const std::array<Row, 6> rows{{
        {1, 1, false, 1},
        {0.5f, 1, false, 0.5f},
        {0.5f, 0.5f, false, 0.25f},
        {0.8f, 0, false, 0},
        {0.8f, -1, false, 0},
        {0.8f, 1, true, 0},
    }};
    source->play();
    // Drops the record of the clip's own play(), so that the single entry found per row is the
    // one-shot.
    backend.takePlayed();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.volume << " x " << row.scale << (row.muted ? " muted" : ""));
        source->setVolume(row.volume);
        source->setMute(row.muted);
        source->playOnce(horn, row.scale);
        const std::vector<PlayedSound> played = backend.takePlayed();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, "horn");
        EXPECT_TRUE(played[0].oneShot);
        EXPECT_FLOAT_EQ(played[0].volume, row.heard);
    }
    EXPECT_TRUE(source->isPlaying()) << "one-shots do not interrupt the clip";
    EXPECT_EQ(backend.stopCount(), 0u);
    source->setPitch(1.2f);
    source->playOnce(horn);
    EXPECT_FLOAT_EQ(backend.takePlayed().at(0).pitch, 1.2f) << "a one-shot plays at its source's pitch";
}

TEST_F(Sources, DisabledOrHiddenSourcesStopAndStaySilent) {
    // Lambdas without captures convert to plain function pointers, which lets both ways of
    // switching a source off share one test body.
    struct Switch {
        const char* label;
        void (*set)(SoundEmitter&, bool on);
    };
    const std::array<Switch, 2> switches{{
        {"component disabled", [](SoundEmitter& s, bool on) { s.setEnabled(on); }},
        {"object hidden", [](SoundEmitter& s, bool on) { s.object().setActive(on); }},
    }};
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.label);
        source->setLoop(true);
        source->play();
        const std::size_t stopsBefore = backend.stopCount();
        // No frame runs in this loop, so game time cannot end the clip; the source stops because
        // of the switch, during the call itself.
        s.set(*source, false);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(backend.stopCount(), stopsBefore + 1);

        backend.takePlayed();
        source->play();
        source->playOnce(horn);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(backend.takePlayed().empty());

        s.set(*source, true);
        EXPECT_FALSE(source->isPlaying()) << "showing it again does not resume";
    }
}

TEST_F(Sources, MissingClipAndBadSettingsAreLoggedOnce) {
    LogCapture log;
    source->setClip(nullptr);
    // Six faulty calls, three play() and three playOnce(), leave a single error line, so a fault
    // repeated in a frame hook does not flood the log.
    for (int i = 0; i < 3; ++i) {
        source->play();
        source->playOnce(nullptr);
    }
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "audio: source on 'bike'"));

    log.clear();
    source->setPitch(0.8f);
    // Refused values leave the pitch at 0.8. The pitch error is still logged although the clip
    // error came first: one kind of fault does not silence the other.
    for (float bad : {0.0f, -1.0f, 0.0f}) source->setPitch(bad);
    EXPECT_EQ(source->pitch(), 0.8f);
    source->setVolume(3);
    EXPECT_EQ(source->volume(), 1) << "out-of-range volume is clamped quietly";
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
}

// Stands outside the fixture because the fixture has already run a frame, and here the flag must
// be set before the first one.
TEST(SoundEmitterStart, PlayOnStartPlaysAtTheFirstFrameAndFollowsTheObject) {
    NullSoundBackend& backend = SoundMixer::useNullBackend();
    Scene scene;
    SceneObject& siren = scene.createObject("siren");
    siren.transform().setPosition({4, 0, 9});
    auto& source = siren.add<SoundEmitter>(clipOf("siren", 2));
    source.playOnStart = true;
    source.setLoop(true);
    EXPECT_TRUE(backend.played().empty()) << "waits for scene start";

    scene.runFrame(1.0 / 60);
    EXPECT_EQ(backend.played(), (std::vector<PlayedSound>{{"siren", 1, 1, true, false}}));
    siren.transform().translate({1, 0, 0});
    // Read straight after the move with no frame between, so position() must follow the object's
    // transform: x is 4 + 1 = 5.
    EXPECT_EQ(source.position(), Vec3(5, 0, 9));
}

}  // namespace
}  // namespace engine
