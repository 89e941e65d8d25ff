#pragma once
// A mission marker's own part besides its trigger. It tells the controller which marker opened the
// mission assignment panel (canvas_handler::offeredMissionNo, for the console's `mission` command: the
// controller learns the mission's number only when the panel opens, two seconds after the marker), and
// it brings the bike to a stop at that marker while the offer is pending or open: the controls are off
// then, and a bike left to coast from full speed would roll on for well over a hundred metres while the
// player reads the panel, out of range of a mission's target before the mission even starts, or into
// the river.
// Sits on each marker before its trigger, so it sees the contact while the panel is not yet pending.
#include "engine/core/component.h"

namespace game {

class OfferedMission : public engine::Component {
  public:
    static constexpr float kStopMps2 = 9;  // metres a second, every second: about a bike's full braking

    int missionNo = 0;  // the mission this marker offers

    void onVolumeEnter(const engine::TriggerEvent& event) override;
    void onPhysicsStep() override;
};

}  // namespace game
