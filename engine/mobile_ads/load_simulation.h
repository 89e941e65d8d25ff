#pragma once
// The simulated load shared by every ad kind: loading now, loaded or failed after the delay.
#include <string>

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/ad_types.h"

namespace engine {

enum class AdLoadState;

template <class Sender>
void simulateLoad(Sender& sender, AdLoadState& state, const std::string& adUnitId,
                  AdEvent<Sender, AdEventArgs>& loaded, AdEvent<Sender, AdFailedToLoadArgs>& failed) {
    AdSimulation& sim = AdSimulation::get();
    sim.cancel(&sender);
    state = AdLoadState::Loading;
    sim.after(&sender, sim.settings().loadDelaySeconds, [&sender, &state, adUnitId, &loaded, &failed] {
        AdSimulation& s = AdSimulation::get();
        if (s.fills(adUnitId)) {
            state = AdLoadState::Loaded;
            loaded.raise(sender, {});
        } else {
            state = AdLoadState::Failed;
            failed.raise(sender, {s.settings().failureMessage});
        }
    });
}

}  // namespace engine
