#pragma once
// Free riding before the game's own controller takes over: the back key (Escape) quits, a fall into
// the water (a volume tagged "Respawn") or through the world splashes and, a moment later, puts the
// bike back on the nearest respawn point facing along its road, the camera with it; a label shows the
// speed. The game's controller replaces this component and does the same through its own operations.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_template.h"
#include "engine/core/types.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine
namespace kits {
class ChaseCamera;
class MotorbikeController;
}  // namespace kits

namespace ride {

class FreeRide : public engine::Component {
  public:
    static constexpr double kRespawnDelaySeconds = 1.2;  // game time from the splash to the respawn
    static constexpr float kLowestY = -25;               // metres: below this the bike fell out of the world

    std::vector<engine::Ref<engine::SceneObject>> respawnPoints;
    engine::Ref<kits::ChaseCamera> camera;
    engine::Ref<engine::TextLabel> speedometer;  // may be empty
    engine::ObjectTemplate splash;               // copied where the bike falls in; may be empty
    bool quitOnBack = true;

    // Takes over the bike's volume reports (the bike may be replaced: call again for the new one).
    void watch(kits::MotorbikeController& bike);
    // The respawn point nearest the position, or nullptr when there is none.
    engine::SceneObject* nearestRespawn(const engine::Vec3& position) const;
    // Puts the bike on the nearest respawn point now.
    void respawn();
    int respawns() const { return respawns_; }

    void onFrame() override;

  private:
    void fellIn();

    engine::Ref<kits::MotorbikeController> bike_;
    bool pending_ = false;
    int respawns_ = 0;
    int shownKmh_ = -1;                           // the number last written to the speedometer
    const engine::TextLabel* shownOn_ = nullptr;  // the label it was written to
};

}  // namespace ride
