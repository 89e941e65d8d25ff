/*
 * Keeps the play state of an effect: started by play(), scene start or reactivation, ended by
 * stop(), deactivation or the end of its duration. Every start goes through playSelf(), which
 * refuses an effect that is not live.
 */
#include "engine/render/particle_effect.h"

#include "engine/core/clock.h"
#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"

namespace engine {

void ParticleEffect::play(bool withChildren) {
    if (!withChildren) {
        playSelf();
        return;
    }
    for (ParticleEffect* effect : object().getAllInSubtree<ParticleEffect>()) effect->playSelf();
}

void ParticleEffect::stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    for (ParticleEffect* effect : object().getAllInSubtree<ParticleEffect>(true)) effect->playing_ = false;
}

void ParticleEffect::playSelf() {
    if (!isLive()) return;
    playing_ = true;
    // Playing again while already running restarts the count, so the effect gets its full duration
    // anew.
    played_ = 0;
}

void ParticleEffect::onCreate() {
    ComponentRegistry<ParticleEffect>::of(scene()).join(*this);
}

void ParticleEffect::onDestroyed() {
    ComponentRegistry<ParticleEffect>::of(scene()).leave(*this);
}

void ParticleEffect::onSceneStart() {
    started_ = true;
    if (playOnStart) playSelf();
}

void ParticleEffect::onActivate() {
    // The first enable comes before scene start, which decides then; later ones are the object shown again.
    if (started_ && playOnStart) playSelf();
}

void ParticleEffect::onDeactivate() {
    playing_ = false;
}

void ParticleEffect::onFrame() {
    if (!playing_ || looping) return;
    played_ += time().delta();
    // With a duration of 5 and frames of 0.5 s, the tenth frame ends the run.
    if (played_ >= duration) playing_ = false;
}

}  // namespace engine
