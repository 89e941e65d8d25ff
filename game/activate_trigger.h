#pragma once
// A mission trigger volume: a marker that offers a mission, or a checkpoint, pick-up, start point or
// end point inside a mission copy. Its object carries a trigger collider; the bike's collider (tag
// "Player_collider") or a mission car entering it drives the controller (canvas_handler).
#include "engine/core/component.h"

namespace game {

class ActivateTrigger : public engine::Component {
  public:
    int MissionNo = 0;           // the mission this volume belongs to (a marker: the mission it offers)
    bool MissionAssign = false;  // a marker: opens the assignment panel
    bool EndPoint = false;       // the mission's destination
    bool PickPoint = false;      // a checkpoint or pick-up point
    bool StartPoint = false;     // sets the target moving

    // A marker shown again (after Continue) around the bike does not offer its mission until the
    // bike has left it: the enter that its showing raises is not the player riding in.
    bool waitsForBikeToLeave() const { return waitForExit_; }

    void onActivate() override;
    void onPhysicsStep() override;
    void onVolumeEnter(const engine::TriggerEvent& event) override;
    void onVolumeExit(const engine::TriggerEvent& event) override;

  private:
    bool bikeInside() const;  // the bike's collider touches this volume's box, as far as its origin tells

    bool waitForExit_ = false;
};

}  // namespace game
