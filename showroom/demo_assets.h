#pragma once
// The showroom's pictures and meshes, made in code (the repository carries no binary art); its water
// and horn are the city's.
#include <memory>

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace showroom {

// A two-tone checker with a border, for the tinted picture in the UI.
std::shared_ptr<engine::Texture> badgeTexture();
// A white disc with a soft rim on a clear ground, for the radial gauge.
std::shared_ptr<engine::Texture> dialTexture();
// A curved road strip built from triangles: `segments` quads along a quarter-circle arc.
std::shared_ptr<engine::Mesh> roadArcMesh(float radius, float width, int segments);

}  // namespace showroom
