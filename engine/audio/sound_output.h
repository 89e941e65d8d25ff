#pragma once
// Picks where the game's sound goes at start-up: the sound device through OpenAL, or, when muted or
// when there is no device, the recording null backend — with one info line saying so, and the game
// runs on either way.
namespace engine {

class OpenAlSoundBackend;

// Installs the backend into the SoundMixer; returns the OpenAL one, or nullptr for the null backend.
OpenAlSoundBackend* installSoundOutput(bool mute);

}  // namespace engine
