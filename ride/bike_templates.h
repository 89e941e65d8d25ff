#pragma once
// The player's bikes: six templates, each with its own tuning (top speed, acceleration and steering
// rise with the bike's number) and its own look (frame, tank, seat, wheels and rider in colours of its
// own, and a shape: a scooter-like first bike up to a faired superbike), and a display model of each
// for the garage, the same look without the physics.
//
// A bike copy: the root "Player" (tagged "Player", the MotorbikeController with the tuning), its
// children "Collider", "FrontWheel", "RearWheel" (filled in by the controller) and "Visual" with the
// look, all on the bike's layer. The bike's origin is on the ground under its middle, facing +Z.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_template.h"
#include "engine/core/types.h"
#include "kits/motorbike_controller.h"

namespace engine {
class Scene;
class SceneObject;
class SoundClip;
}  // namespace engine

namespace ride {

inline constexpr int kBikeCount = 6;

struct BikeModel {
    std::string name;         // "Scooter" .. "Superbike"
    kits::BikeTuning tuning;  // rises with the index
};

// Bike i's name and tuning, i in 0..kBikeCount-1 (clamped).
BikeModel bikeModel(int index);

// The colours of bike i's look.
struct BikeColours {
    engine::Color frame, tank, seat, wheels, rider, helmet;
};
BikeColours bikeColours(int index);

// The six templates in bike order (the game's Player_to_creat).
std::vector<engine::ObjectTemplate> makeBikeTemplates(std::shared_ptr<engine::SoundClip> engineClip,
                                                      std::shared_ptr<engine::SoundClip> skidClip);

// Builds bike i's look (no physics) under `parent`, at its local origin.
void buildBikeLook(engine::Scene& scene, engine::SceneObject& parent, int index);

}  // namespace ride
