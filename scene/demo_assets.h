#pragma once
// The demo's pictures and sounds, made in code (the repository carries no binary art).
#include <memory>

namespace engine {
class Mesh;
class SoundClip;
class Texture;
}  // namespace engine

namespace scene {

// Rippled blue water, seamless so an offset texture scrolls without a seam.
std::shared_ptr<engine::Texture> waterTexture();
// A two-tone checker with a border, for the tinted picture in the UI.
std::shared_ptr<engine::Texture> badgeTexture();
// A white disc with a soft rim on a clear ground, for the radial gauge.
std::shared_ptr<engine::Texture> dialTexture();
// A two-note horn, half a second.
std::shared_ptr<engine::SoundClip> hornClip();
// A curved road strip built from triangles: `segments` quads along a quarter-circle arc.
std::shared_ptr<engine::Mesh> roadArcMesh(float radius, float width, int segments);

}  // namespace scene
