#pragma once
// The game's own sounds, synthesized in code and named after the controller fields that hold them:
// interface clicks, the refill beep, the mission jingles and two music loops. Made once and shared; the
// music loops are synthesized when a device first plays them.
#include <memory>

namespace engine {
class SoundClip;
}

namespace scene {

struct GameSounds {
    std::shared_ptr<engine::SoundClip> btn_click;      // a short tick, 0.06 s
    std::shared_ptr<engine::SoundClip> beep;           // the refill-complete beep, 0.35 s
    std::shared_ptr<engine::SoundClip> GamePlayMusic;  // an upbeat loop, 8 s
    std::shared_ptr<engine::SoundClip> GarageMusic;    // a calmer loop, 8 s
    std::shared_ptr<engine::SoundClip> click;          // the mission buttons' click, 0.08 s
    std::shared_ptr<engine::SoundClip> PickupAudio;    // a rising two-note chime, 0.3 s
    std::shared_ptr<engine::SoundClip> MAssignSound;   // a three-note call, 0.6 s
    std::shared_ptr<engine::SoundClip> McSound;        // a bright fanfare, 1.2 s
    std::shared_ptr<engine::SoundClip> MfSound;        // a falling phrase, 1 s
};

const GameSounds& gameSounds();

}  // namespace scene
