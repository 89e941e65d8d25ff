#pragma once
// The ride's world in a scene of its own for the scene's tests: built once per test program (it takes
// a moment) with the sound on the null backend and no promo banners.
#include <memory>

#include "engine/audio/sound_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "ride/ride_scene.h"

namespace ride::testing {

struct BuiltRide {
    explicit BuiltRide(RideOptions options) {
        engine::SoundMixer::useNullBackend();
        engine::Log::setEcho(false);
        options.promo = false;
        world = buildRideWorld(scene, options);
    }
    engine::Scene scene;
    RideWorld* world = nullptr;
};

// A ride without a bike or traffic: the city as built, for its invariants.
inline BuiltRide& quietRide() {
    static BuiltRide ride([] {
        RideOptions o;
        o.bike = -1;
        o.trafficVehicles = 0;
        o.freeRide = false;
        return o;
    }());
    return ride;
}

}  // namespace ride::testing
