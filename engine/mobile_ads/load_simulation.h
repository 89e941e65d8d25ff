#pragma once
// What every simulated ad kind shares: the load (loading now, loaded or failed after the delay) and the
// full-screen show of interstitials and rewarded videos.
#include <functional>
#include <string>

#include "engine/mobile_ads/ad_simulation.h"
#include "engine/mobile_ads/ad_types.h"

namespace engine {

enum class AdLoadState;

// Raises an event of `sender` at the next pump, unless the sender is gone by then (its events key is
// cancelled with it).
template <class Sender, class Args>
void postEvent(const void* eventsKey, Sender& sender, AdEvent<Sender, Args>& event, Args args) {
    AdSimulation::get().post(eventsKey,
                             [&sender, &event, args = std::move(args)] { event.raise(sender, args); });
}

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
        s.changed();
    });
}

// Puts the owner's full-screen ad on screen. `end` runs once: with true when the ad ran for `seconds` or
// was finished (the console's `ads finish`), with false when it was closed early.
inline void simulateShowing(const void* owner, ShowingAd kind, double seconds,
                            const std::function<void(bool)>& end) {
    AdSimulation& sim = AdSimulation::get();
    sim.setShowing(owner, kind, seconds, end);
    sim.after(owner, seconds, [owner, end] {
        AdSimulation::get().clearShowing(owner);
        end(true);
    });
}

}  // namespace engine
