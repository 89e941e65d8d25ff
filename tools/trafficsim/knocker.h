#pragma once
// Knocks traffic vehicles off their lanes as the bike would: a contact from an object on the "Player"
// layer, at a speed drawn from 8 to 24 m/s, raised on the vehicles nearest the monitored point that
// are on their lanes with their bodies in place (calculation modes 0 to 2) and not burnt out. The
// vehicle's own contact handler does the rest: sound, spark, damage and, by the hit setting, leaving
// its lane.
#include <cstdint>
#include <random>

#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class Collider;
class Scene;
}  // namespace engine
namespace traffic {
class TrafficLaneManager;
}

namespace trafficsim {

class Knocker {
  public:
    static constexpr float kMinSpeed = 8;   // metres per second
    static constexpr float kMaxSpeed = 24;  // metres per second

    Knocker(engine::Scene& scene, traffic::TrafficLaneManager& manager, std::uint64_t seed);
    // Raises contacts on up to `count` vehicles nearest `near`; how many it hit.
    int knock(const engine::Vec3& near, int count);

  private:
    engine::Scene& scene_;
    engine::Ref<traffic::TrafficLaneManager> manager_;
    engine::Ref<engine::Collider> bumper_;  // the "Player" object the contacts come from
    std::mt19937_64 random_;                // our own, so knocking leaves the game's draws alone
};

}  // namespace trafficsim
