#pragma once
// The traffic's sounds, synthesized in code: a crash, a bump and the crackle of a burning car (the
// horn is the demo's two-note horn). Noise comes from a fixed sequence, so the clips are the same on
// every run.
#include <memory>

namespace engine {
class SoundClip;
}

namespace scene {

std::shared_ptr<engine::SoundClip> bigHitClip();    // "big hit": a low thump under a burst, 0.7 s
std::shared_ptr<engine::SoundClip> smallHitClip();  // "small hit": a short knock, 0.15 s
std::shared_ptr<engine::SoundClip> burningClip();   // "burning": two seconds of crackle that loop cleanly

}  // namespace scene
