#pragma once
// The traffic's vehicle templates: a hatchback, a saloon, a van and a small truck, each in two paints.
// A copy is twelve objects: the root (body, handler, reference data, horn), the collider with the
// painted body and the burning sound (child 0, as the spawner expects), four wheel frames carrying the
// wheel colliders, four visible wheels and the two hazard-light objects, all on the "AI" layer. Meshes
// and materials are made once and shared by every copy.
#include <memory>
#include <vector>

#include "traffic/traffic_records.h"

namespace engine {
class SoundClip;
}

namespace city {

struct VehicleKind {
    const char* name;
    engine::Vec3 body;  // width, height, length of the collider box, metres
    float mass;         // kilograms on the road, as spawned
    float wheelRadius;  // metres
    float wheelInset;   // metres from the body's front and back to the axles
    float cabinShare;   // 0..1 of the body's length that is glass-topped cabin
};

// The four kinds, smallest first.
const std::vector<VehicleKind>& vehicleKinds();

// The spawner scales a template's mass by AveragePlayerMass / 6000 (1/6 at the default 1000): a
// template carries the mass a vehicle should have on the road times this.
inline constexpr float kTemplateMassScale = 6;

std::vector<traffic::VehicleTemplateData> makeVehicleTemplates(std::shared_ptr<engine::SoundClip> horn,
                                                               std::shared_ptr<engine::SoundClip> burning);

}  // namespace city
