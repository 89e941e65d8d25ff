#pragma once
// Procedural meshes for props and stand-ins, centred on the origin. Sizes in metres; a negative size is a
// programmer's mistake (asserts in debug, its magnitude is used), as are too few segments (raised to 3).
#include <memory>

#include "engine/core/types.h"
#include "engine/render/mesh.h"

namespace engine {

// A box of that full size; each face has its own four vertices (flat normals) and the whole texture.
std::shared_ptr<Mesh> boxMesh(const Vec3& size);
// An upright (Y) cylinder with caps; smooth sides of `segments` facets.
std::shared_ptr<Mesh> cylinderMesh(float radius, float height, int segments = 24);
// A sphere of `segments` around and `rings` from pole to pole (at least 2); smooth normals.
std::shared_ptr<Mesh> sphereMesh(float radius, int segments = 24, int rings = 16);
// A flat rectangle in XZ facing up, width along X and depth along Z.
std::shared_ptr<Mesh> planeMesh(float width, float depth);

}  // namespace engine
