// The hazard lights of a vehicle stopped after a hit: a lit and an unlit light object, shown at one
// place in turn, blinking once a second.
#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "traffic/ai_car_handler.h"

namespace traffic {

void AICarHandler::SetHazardsActive(bool WantActive) {
    IsHazardsActive = WantActive;
    ShowHazardLights(WantActive);
}

void AICarHandler::UpdateHazards() {
    if (IsHazardsActive) {
        if (TimeSinceHazardsChanged >= 1) {
            TimeSinceHazardsChanged = 0;
            HazardsCurrentlyActive = !HazardsCurrentlyActive;
            ShowHazardLights(HazardsCurrentlyActive);
        } else {
            TimeSinceHazardsChanged += time().delta();
        }
    }
    if (!IsHazardsActive && HazardsCurrentlyActive) {
        HazardsCurrentlyActive = false;
        ShowHazardLights(false);
    }
}

void AICarHandler::ShowHazardLights(bool Lit) {
    // A light shows at the unlit object's own place and hides far below the vehicle.
    if (HazardsActiveTransform)
        HazardsActiveTransform->setLocalPosition(Lit ? HazardsActivePos : HazardsDisabledPos);
    if (HazardsDisabledTrasform) {
        HazardsDisabledTrasform->setLocalPosition(Lit ? HazardsDisabledPos : HazardsActivePos);
    }
}

}  // namespace traffic
