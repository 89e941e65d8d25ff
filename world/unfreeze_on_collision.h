#pragma once
// A physical prop (cone, barrier, crate) kept frozen in place until the bike hits it. Until then it is
// frozen on every axis, asleep and solved with one iteration, and while no camera sees it, kinematic
// with its collider and collision detection off: a city full of loose props stays cheap. The first
// contact with the bike's collider ("Player_collider") lets it fall and tumble; disabling and enabling
// its object puts a knocked-loose prop back at its spawn pose, frozen. Props start hidden (renderer
// off) until UnfreezeManager shows them at the play start.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Collider;
class MeshVisual;
class PhysicsBody;
}  // namespace engine

namespace world {

class UnfreezeOnCollision : public engine::Component {
  public:
    static constexpr const char* kPlayerColliderTag = "Player_collider";

    // Taken from the prop's own object at creation.
    engine::Ref<engine::PhysicsBody> SelfRigidbody;
    engine::Ref<engine::MeshVisual> SelfRenderer;
    engine::Ref<engine::Collider> SelfCollider;
    engine::Vec3 SpawnPosition{0};                            // world position at creation, metres
    engine::Quat SpawnRotation = engine::identityRotation();  // world orientation at creation
    bool HasTriggered = false;                                // the bike has knocked the prop loose

    void Show();  // renderer on
    void Hide();  // renderer off
    // Freezes the prop again. InitCall (creation): also the cheapest solver setting; otherwise a
    // knocked-loose prop goes back to its spawn pose. An untouched prop is left alone unless InitCall.
    void ResetObj(bool InitCall);

    void onCreate() override;
    void onActivate() override;
    void onContactBegin(const engine::Contact& contact) override;
    void onSeen() override;
    void onUnseen() override;

  private:
    // A loose prop only smooths its motion while seen; a frozen one also leaves the simulation unseen.
    void setSeen(bool seen);
};

}  // namespace world
