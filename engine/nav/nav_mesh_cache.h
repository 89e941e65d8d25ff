#pragma once
// A navigation mesh kept in a file between runs: building one for a whole city takes most of the
// start-up, and the same city with the same settings always builds the same mesh. The file holds a key
// (a hash of the triangles, the agent settings and this format) and a checksum beside Detour's tile
// data; a missing, stale or damaged file is rebuilt and written again, with one log line saying why.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/types.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

// What the cached mesh is keyed by: the same triangles and settings give the same key.
std::uint64_t navMeshKey(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                         const NavAgentSettings& agent);

// The mesh of these triangles, read from `file` when it holds theirs, else built (NavMesh::build) and
// written to `file` (its folder made if missing; a failed write is logged and the built mesh kept).
// Fails only as NavMesh::build fails.
Result<NavMesh> loadOrBuildNavMesh(const std::filesystem::path& file, const std::vector<Vec3>& vertices,
                                   const std::vector<std::uint32_t>& indices,
                                   const NavAgentSettings& agent = {});

}  // namespace engine
