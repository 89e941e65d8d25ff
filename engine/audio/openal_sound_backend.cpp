/*
 * Turns emitter events into OpenAL calls. An emitter's own clip plays on a source kept in sources_
 * under the emitter's address, while one-shots take sources from voices_, so neither cuts off the
 * other. Both draw samples from buffers_, filled by bufferFor() when a clip is first played. Gain
 * and pitch are set as events arrive, but a moving emitter is tracked only in follow(), which also
 * hands buffers of freed clips to retired_ for deletion. The AL calls act on the context that
 * open() makes current.
 */
#include "engine/audio/openal_sound_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_emitter.h"

namespace engine {
namespace {

// Our left-handed world (+Z ahead) into OpenAL's right-handed one (-Z ahead).
void toAl(const Vec3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // A point 5 m ahead, (0, 0, 5), becomes (0, 0, -5); x and y agree in both systems.
    out[2] = -v.z;
}

// Samples as OpenAL takes them: mono and stereo as they are, more channels mixed down to mono.
std::vector<std::int16_t> playableSamples(const SoundClip& clip, ALenum& format) {
    if (clip.channels() <= 2) {
        format = clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        return clip.samples();
    }
    format = AL_FORMAT_MONO16;
    std::vector<std::int16_t> mono(clip.frameCount());
    const auto channels = static_cast<std::size_t>(clip.channels());
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        // An int holds the sum where 16 bits would overflow: six channels at 30000 add up to
        // 180000, and the division brings them back to 30000.
        int sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += clip.samples()[frame * channels + c];
        mono[frame] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
    }
    return mono;
}

}  // namespace

Result<std::unique_ptr<OpenAlSoundBackend>> OpenAlSoundBackend::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        return Status::failure("no sound device could be opened");
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return Status::failure("the sound device gave no playback context");
    }
    std::unique_ptr<OpenAlSoundBackend> backend(new OpenAlSoundBackend());
    backend->device_ = device;
    backend->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    backend->deviceName_ = name ? name : "the default device";
    // With the distances set in place() and AL's default rolloff of 1, gain is 4 / distance
    // between the two limits: 1 at 4 m, 0.5 at 8 m, 0.016 from 250 m on.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return backend;
}

OpenAlSoundBackend::~OpenAlSoundBackend() {
    // Sources go before buffers, because AL refuses to delete a buffer still attached to a source,
    // and the context is released before it is destroyed.
    for (auto& [emitter, source] : sources_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (unsigned& voice : voices_) {
        alSourceStop(voice);
        alDeleteSources(1, &voice);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    for (unsigned& id : retired_) alDeleteBuffers(1, &id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlSoundBackend::bufferFor(const SoundClip& clip) {
    Buffer& buffer = buffers_[&clip];
    // The address alone does not prove identity. If the clip first stored here was freed, lock()
    // gives null and the test fails, even though the key matches.
    if (buffer.id && buffer.clip.lock().get() == &clip) return buffer.id;
    // A freed clip's address taken by this one: its buffer may still sound in a voice, and AL refuses to
    // refill a buffer in use, so it retires and this clip gets a buffer of its own.
    if (buffer.id) retired_.push_back(buffer.id);
    alGenBuffers(1, &buffer.id);
    buffer.clip = clip.weak_from_this();
    ALenum format = AL_FORMAT_MONO16;
    const std::vector<std::int16_t> samples = playableSamples(clip, format);
    alBufferData(buffer.id, format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip.sampleRate());
    return buffer.id;
}

void OpenAlSoundBackend::freeRetiredBuffers() {
    // AL refuses to delete a buffer a voice still plays; those wait for a later frame.
    std::erase_if(retired_, [](unsigned id) {
        // Clears any earlier error, so that the check below speaks for this deletion alone; a
        // stale one would keep an already deleted id in the list.
        alGetError();
        alDeleteBuffers(1, &id);
        return alGetError() == AL_NO_ERROR;
    });
}

unsigned OpenAlSoundBackend::bufferOf(const SoundClip& clip) const {
    const auto it = buffers_.find(&clip);
    return it != buffers_.end() && it->second.clip.lock().get() == &clip ? it->second.id : 0;
}

unsigned OpenAlSoundBackend::sourceFor(const SoundEmitter& emitter) {
    auto [it, added] = sources_.try_emplace(&emitter, 0u);
    if (added) alGenSources(1, &it->second);
    return it->second;
}

unsigned OpenAlSoundBackend::sourceOf(const SoundEmitter& emitter) const {
    const auto it = sources_.find(&emitter);
    return it == sources_.end() ? 0 : it->second;
}

void OpenAlSoundBackend::place(unsigned source, const SoundEmitter& emitter) {
    ALfloat at[3] = {0, 0, 0};
    if (emitter.spatial()) toAl(emitter.position(), at);
    // A flat emitter sits at (0, 0, 0) relative to the listener, inside the reference distance, so
    // it keeps full gain wherever the listener goes.
    alSourcei(source, AL_SOURCE_RELATIVE, emitter.spatial() ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, at);
    alSourcef(source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, kMaxDistance);
}

void OpenAlSoundBackend::onPlay(const SoundEmitter& emitter, const SoundClip& clip, float volume, float pitch,
                                bool loop) {
    const unsigned source = sourceFor(emitter);
    // Comes before the empty-clip test so that an empty clip still silences the old one, and
    // before the buffer change, which AL refuses on a playing source.
    alSourceStop(source);
    if (clip.frameCount() == 0) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    alSourcef(source, AL_GAIN, volume);
    alSourcef(source, AL_PITCH, pitch);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    place(source, emitter);
    alSourcePlay(source);
}

unsigned OpenAlSoundBackend::freeVoice() {
    // Reuses an idle voice before making a new one. With voices A, B, C and only B finished, B is
    // returned and the order becomes A, C, B.
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices_[i], AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            const unsigned voice = voices_[i];
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            voices_.push_back(voice);  // newest use last
            return voice;
        }
    }
    unsigned voice = 0;
    if (voices_.size() < kOneShotVoices) {
        alGenSources(1, &voice);
    } else {
        voice = voices_.front();  // every voice busy: the oldest gives way
        voices_.erase(voices_.begin());
        alSourceStop(voice);
    }
    voices_.push_back(voice);
    return voice;
}

void OpenAlSoundBackend::onOneShot(const SoundEmitter& emitter, const SoundClip& clip, float volume) {
    // Tested before freeVoice(), which could otherwise cut off a sounding one-shot for nothing.
    if (clip.frameCount() == 0) return;
    const unsigned voice = freeVoice();
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    alSourcef(voice, AL_GAIN, volume);
    alSourcef(voice, AL_PITCH, emitter.pitch());
    alSourcei(voice, AL_LOOPING, AL_FALSE);
    // follow() does not visit voices_, so a one-shot stays where its emitter was when it started.
    place(voice, emitter);
    alSourcePlay(voice);
}

void OpenAlSoundBackend::onStop(const SoundEmitter& emitter) {
    if (const unsigned source = sourceOf(emitter)) alSourceStop(source);
}

void OpenAlSoundBackend::onPause(const SoundEmitter& emitter, bool paused) {
    const unsigned source = sourceOf(emitter);
    if (!source) return;
    // alSourcePlay goes on from the held position only if the source is paused; on a playing one
    // it starts over.
    paused ? alSourcePause(source) : alSourcePlay(source);
}

void OpenAlSoundBackend::onSourceChanged(const SoundEmitter& emitter) {
    const unsigned source = sourceOf(emitter);
    if (!source) return;
    alSourcef(source, AL_GAIN, emitter.mute() ? 0.0f : emitter.volume());
    alSourcef(source, AL_PITCH, emitter.pitch());
    alSourcei(source, AL_LOOPING, emitter.loop() ? AL_TRUE : AL_FALSE);
}

void OpenAlSoundBackend::onSourceGone(const SoundEmitter& emitter) {
    const auto it = sources_.find(&emitter);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    // follow() dereferences each key of sources_, so an entry left behind would point at a
    // destroyed emitter.
    sources_.erase(it);
}

void OpenAlSoundBackend::onMasterVolume(float volume) {
    alListenerf(AL_GAIN, volume);
}

void OpenAlSoundBackend::setListener(const ListenerPose& pose) {
    ALfloat position[3], orientation[6];
    toAl(pose.position, position);
    toAl(pose.forward, orientation);
    toAl(pose.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlSoundBackend::follow() {
    // Every source, not only spatial ones: an emitter switched between 3D and flat while playing moves
    // to or from the listener.
    for (const auto& [emitter, source] : sources_) place(source, *emitter);
    // Buffers of clips nobody holds go once no voice plays them.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            // The map entry holds the buffer's id, so it is saved for deletion before the entry
            // goes.
            retired_.push_back(it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    freeRetiredBuffers();
}

}  // namespace engine
