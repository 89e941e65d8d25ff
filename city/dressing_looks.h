#pragma once
// The meshes and materials the dressing shares between all their copies: street lamps, trees, cones,
// barriers, crates and ramps, and the plain box every building, roof and wall is scaled from.
#include <memory>

namespace engine {
class Mesh;
class Material;
}  // namespace engine

namespace city {

struct DressingLooks {
    std::shared_ptr<engine::Mesh> box;
    std::shared_ptr<engine::Mesh> lamp, tree, cone, barrier, ramp, crateBox;
    // Lamps, trees, cones and barriers take their colours from the palette: one call each.
    std::shared_ptr<engine::Material> painted, crate, rampPaint, roof, rooftop;

    DressingLooks();
};

}  // namespace city
