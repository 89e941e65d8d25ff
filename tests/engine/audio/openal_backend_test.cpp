// The OpenAL backend on OpenAL Soft's silent "null" device (ALSOFT_DRIVERS=null in the test
// environment): sources carry the emitters' settings, the listener sits where it is put, one-shots share a
// pool, and a muted start falls back to the recording backend with one info line.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/openal_sound_backend.h"
#include "engine/audio/sound_emitter.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/sound_output.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

std::shared_ptr<SoundClip> tone(const char* name) {
    return SoundClip::fromSamples(name, std::vector<std::int16_t>(22050, 1000), 1, 22050);
}

ALint sourceInt(unsigned source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}
float sourceFloat(unsigned source, ALenum what) {
    ALfloat value = 0;
    alGetSourcef(source, what, &value);
    return value;
}
Vec3 sourcePosition(unsigned source) {
    Vec3 p;
    alGetSource3f(source, AL_POSITION, &p.x, &p.y, &p.z);
    return p;
}

class OpenAl : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = OpenAlSoundBackend::open();
        ASSERT_TRUE(opened) << opened.detail();
        backend = opened->get();
        SoundMixer::setBackend(std::move(*opened));
        SceneObject& o = scene.createObject("Horn");
        emitter = &o.add<SoundEmitter>(tone("horn"));
    }
    void TearDown() override {
        SoundMixer::setMasterVolume(1);
        SoundMixer::useNullBackend();
    }
    Scene scene;
    OpenAlSoundBackend* backend = nullptr;
    SoundEmitter* emitter = nullptr;
};

TEST_F(OpenAl, SourcesCarryVolumePitchLoopAndStop) {
    emitter->setVolume(0.5f);
    emitter->setPitch(1.25f);
    emitter->setLoop(true);
    emitter->play();
    const unsigned source = backend->sourceOf(*emitter);
    ASSERT_NE(source, 0u);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.5f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_PITCH), 1.25f);
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);

    emitter->setMute(true);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0);
    emitter->pause();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    emitter->stop();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_STOPPED);

    scene.destroyNow(emitter->object());
    EXPECT_EQ(alIsSource(source), AL_FALSE) << "a destroyed emitter's source is freed";
}

TEST_F(OpenAl, ListenerSitsWhereItIsPutAndSpatialSourcesAtTheirObjects) {
    emitter->setSpatial(true);
    emitter->transform().setPosition({5, 0, 5});
    emitter->play();
    emitter->transform().setPosition({6, 0, 7});
    backend->setListener({{1, 2, 3}, {0, 0, 1}, {0, 1, 0}});
    backend->follow();

    Vec3 listener;
    alGetListener3f(AL_POSITION, &listener.x, &listener.y, &listener.z);
    testing::expectNear(listener, {1, 2, -3});  // OpenAL looks down -z: our +z flips
    ALfloat orientation[6];
    alGetListenerfv(AL_ORIENTATION, orientation);
    testing::expectNear({orientation[0], orientation[1], orientation[2]}, {0, 0, -1});
    const unsigned source = backend->sourceOf(*emitter);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_RELATIVE), AL_FALSE);
    testing::expectNear(sourcePosition(source), {6, 0, -7});

    emitter->setSpatial(false);
    backend->follow();
    EXPECT_EQ(sourceInt(source, AL_SOURCE_RELATIVE), AL_TRUE) << "a flat source plays at the listener";
    testing::expectNear(sourcePosition(source), {0, 0, 0});
}

TEST_F(OpenAl, OneShotsShareAPoolAndMasterVolumeIsTheListenerGain) {
    auto click = tone("click");
    for (std::size_t i = 0; i < OpenAlSoundBackend::kOneShotVoices + 10; ++i) emitter->playOnce(click, 0.5f);
    EXPECT_EQ(backend->sourceOf(*emitter), 0u) << "one-shots leave the emitter's own source alone";
    ALuint probe = 0;
    alGenSources(1, &probe);
    // Names are handed out in order: the pool took exactly its size, no more.
    EXPECT_LE(probe, OpenAlSoundBackend::kOneShotVoices + 1);
    alDeleteSources(1, &probe);
    EXPECT_EQ(backend->bufferCount(), 1u) << "one buffer per clip, however often it plays";

    SoundMixer::setMasterVolume(0.3f);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.3f);
}

TEST_F(OpenAl, AClipFreedWhileItsOneShotPlaysNeverLendsItsSoundToTheNext) {
    // Each round plays a long one-shot and lets go of its clip while it still sounds, so its buffer
    // cannot be freed yet; the allocator may hand the next round's clip the same address. Every clip
    // must play its own samples (each round's clip has a length of its own).
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto frames = static_cast<std::size_t>(220500 + round);  // 10 s and a little
        auto clip = SoundClip::fromSamples("long", std::vector<std::int16_t>(frames, 500), 1, 22050);
        emitter->playOnce(clip, 1);
        const unsigned buffer = backend->bufferOf(*clip);
        ASSERT_NE(buffer, 0u);
        ALint bytes = 0;
        alGetBufferi(buffer, AL_SIZE, &bytes);
        EXPECT_EQ(bytes, static_cast<ALint>(frames * sizeof(std::int16_t)));
        clip.reset();
        backend->follow();
    }
}

TEST(SoundOutput, MutedRunsRecordWithOneInfoLine) {
    LogCapture log;
    EXPECT_EQ(installSoundOutput(true), nullptr);
    EXPECT_NE(dynamic_cast<NullSoundBackend*>(&SoundMixer::backend()), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Info, "audio: muted"));

    log.clear();
    OpenAlSoundBackend* device = installSoundOutput(false);  // the null device of the test environment
    EXPECT_NE(device, nullptr);
    EXPECT_EQ(&SoundMixer::backend(), device);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    SoundMixer::useNullBackend();
}

}  // namespace
}  // namespace engine
