#pragma once
// A particle effect's state (smoke, sparks, dust): whether it plays, how much it emits, in what colour
// and how its particles move. The ParticleSimulator emits and moves the particles from this state; a
// window backend draws them as billboards.
// An effect plays only while it is enabled on an active object: hiding it stops it.
#include "engine/core/component.h"
#include "engine/core/types.h"

namespace engine {

class ParticleEffect : public Component {
  public:
    float emissionRate = 10;  // particles per second, 0 or more
    Color startColor;         // colour of a new particle, 0..1 per channel
    float duration = 5;       // seconds of game time one run lasts, > 0
    bool looping = true;      // a looping effect runs until stopped; otherwise it stops after `duration`
    bool playOnStart = true;  // plays at scene start and whenever the object is shown again

    // How emitted particles move and look. They leave along the object's forward (+Z) within a cone.
    float startLifetime = 1.5f;  // seconds of game time a particle lives, > 0
    float startSpeed = 2;        // metres per second along the emission direction
    float spreadDegrees = 20;    // half angle of the emission cone, 0..180
    float emitRadius = 0.1f;     // metres; particles start within this sphere around the object
    float startSize = 0.4f;      // metres across at birth
    float endSize = 1.2f;        // metres across at the end of life
    float gravity = 0;           // metres per second squared downwards; negative rises (smoke, fire)
    int maxParticles = 400;      // alive at once; emission waits while full

    // Starts this effect from the beginning, and with children every effect in the object's active
    // subtree. An effect that is disabled or on an inactive object does not start.
    void play(bool withChildren = true);
    // Stops this effect, and with children every effect in the object's subtree.
    void stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    // Seconds of game time since the current run began; 0 when stopped.
    float playedSeconds() const { return playing_ ? played_ : 0; }

    // Joins the scene's list of effects, which the particle simulator reads; leaves it when destroyed.
    void onCreate() override;
    void onDestroyed() override;
    void onSceneStart() override;
    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

  private:
    void playSelf();

    bool playing_ = false;
    bool started_ = false;  // scene start has run; later enables honour playOnStart
    float played_ = 0;      // seconds
};

}  // namespace engine
