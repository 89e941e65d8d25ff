/*
 * Holds the random draws and small geometry helpers the dressing shares; both draws advance the
 * stream passed in, so the order of calls decides the results.
 */
#include "city/dressing_context.h"

#include <utility>

#include "engine/core/random_draw.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

namespace city {

using engine::Vec3;

float uniform(DressingRandom& random, float low, float high) {
    return engine::drawReal(random, low, high);
}
bool chance(DressingRandom& random, float p) {
    return uniform(random, 0, 1) < p;
}

DressingContext::DressingContext(engine::Scene& s, const CityLayout& l, std::uint64_t seed)
    : scene(s), layout(l), random(seed ^ 0x51ed270b27a3c4f1ull) {}

// Replaces the height and does not add to it: (3, 2, 5) with y = 0.5 gives (3, 0.5, 5).
Vec3 lifted(Vec3 p, float y) {
    p.y = y;
    return p;
}

Vec3 centroid(const std::vector<Vec3>& polygon) {
    Vec3 sum(0);
    for (const Vec3& p : polygon) sum += p;
    return sum / static_cast<float>(polygon.size());
}

void addMeshCollider(engine::SceneObject& o, const engine::Mesh& mesh) {
    std::vector<Vec3> positions;
    positions.reserve(mesh.vertices().size());
    // Vertex order is kept, so the mesh's indices still fit the bare positions.
    for (const auto& v : mesh.vertices()) positions.push_back(v.position);
    o.add<engine::MeshCollider>(std::move(positions), mesh.indices());
}

}  // namespace city
