#pragma once
// The city's sounds, synthesized in code: a crash, a bump, the crackle of a burning car, a two-note
// horn, and the bike's engine note and tyre skid. Noise comes from a fixed sequence, so the clips are
// the same on every run.
#include <memory>

namespace engine {
class SoundClip;
}

namespace city {

std::shared_ptr<engine::SoundClip> bigHitClip();    // "big hit": a low thump under a burst, 0.7 s
std::shared_ptr<engine::SoundClip> smallHitClip();  // "small hit": a short knock, 0.15 s
std::shared_ptr<engine::SoundClip> burningClip();   // "burning": two seconds of crackle that loop cleanly
// "bike engine": one second of a two-stroke-like note at idle that loops cleanly; the bike raises its pitch.
std::shared_ptr<engine::SoundClip> bikeEngineClip();
std::shared_ptr<engine::SoundClip> skidClip();  // "skid": a second of tyre squeal that loops cleanly
std::shared_ptr<engine::SoundClip> hornClip();  // "horn": two notes, half a second

}  // namespace city
