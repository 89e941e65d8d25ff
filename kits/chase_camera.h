#pragma once
// The camera behind the bike. It sits at the current view's offset behind and above its target,
// eases towards it (position and aim smoothed over a fraction of a second), and a sphere cast from the
// target to that spot pulls it in front of any building in between. Disabled, it stays where it is.
#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class SceneObject;
}

namespace kits {

class ChaseCamera : public engine::Component {
  public:
    struct View {
        float distance;   // metres behind the target, along its heading
        float height;     // metres above the target
        float lookAhead;  // metres ahead of the target the camera aims at
    };
    static constexpr int kViewCount = 3;
    // 0 near behind, 1 far behind, 2 high. Each aims far enough ahead that the rider sits below the
    // middle of the picture and the road ahead shows over the helmet.
    std::array<View, kViewCount> views{{{5, 2.3f, 6}, {8.5f, 3.2f, 8}, {8, 8, 10}}};
    float positionSmoothingSeconds =
        0.15f;                          // time constant of the heading and distance easing, >= 0 (0: none)
    float aimSmoothingSeconds = 0.08f;  // time constant of the look-ahead easing, >= 0
    float collisionRadius = 0.3f;       // metres of the sphere kept clear of walls, > 0
    // Layers that block the view (bit per layer); 0 takes the physics world's default cast layers,
    // which the scene sets without the moving things (traffic, the bike).
    std::uint32_t obstacleLayers = 0;

    void follow(engine::Ref<engine::SceneObject> target);
    engine::Ref<engine::SceneObject> target() const { return target_; }
    void nextView();
    int view() const { return view_; }
    void setView(int view);  // wraps into 0..kViewCount-1

    // Moves straight to the current view's spot, no easing (after a teleport of the target).
    void snap();

    void onFrame() override;

  private:
    void place(float dt, bool immediate);

    engine::Ref<engine::SceneObject> target_;
    int view_ = 0;
    float yaw_ = 0;        // eased heading the camera looks along, radians from +Z towards +X
    View shape_{0, 0, 0};  // eased distances of the current view
    bool placed_ = false;
};

}  // namespace kits
