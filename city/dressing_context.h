#pragma once
// What every part of the city's dressing works with: the scene and layout, the dressing's own random
// stream (one stream in a fixed order of parts, so a seed always dresses the same city), the shared
// looks, and the result being filled in. Also the small geometry helpers the parts share.
#include <cstdint>
#include <random>
#include <vector>

#include "city/city_dressing.h"
#include "city/dressing_looks.h"
#include "engine/core/types.h"

namespace engine {
class Mesh;
class Scene;
class SceneObject;
}  // namespace engine

namespace city {

class CityLayout;

// The dressing's random stream; named apart from engine::Random, which is the engine's own.
using DressingRandom = std::mt19937_64;

float uniform(DressingRandom& random, float low, float high);
bool chance(DressingRandom& random, float p);  // true with probability p (0..1)

struct DressingContext {
    engine::Scene& scene;
    const CityLayout& layout;
    DressingRandom random;
    DressingLooks looks;
    CityDressing out;

    DressingContext(engine::Scene& s, const CityLayout& l, std::uint64_t seed);
    engine::SceneObject& root() { return *out.root; }  // "CityDressing", parent of every dressed object
};

// The point at height y above (or below) p.
engine::Vec3 lifted(engine::Vec3 p, float y);
// The mean of a polygon's corners (the polygon must have at least one).
engine::Vec3 centroid(const std::vector<engine::Vec3>& polygon);
// A collider of the mesh's own triangles on the object.
void addMeshCollider(engine::SceneObject& o, const engine::Mesh& mesh);

}  // namespace city
