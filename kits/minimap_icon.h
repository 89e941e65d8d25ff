#pragma once
// Marks an object the minimap draws as an icon while the object is active. Icons join the scene's list
// of icons when made and leave it when destroyed; the minimap reads that list.
#include "engine/core/component.h"

namespace kits {

class MinimapIcon : public engine::Component {
  public:
    enum class Kind { MissionMarker, Checkpoint, Destination, Target };
    Kind kind = Kind::MissionMarker;

    MinimapIcon() = default;
    explicit MinimapIcon(Kind k) : kind(k) {}

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace kits
