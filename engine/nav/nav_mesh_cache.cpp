/*
 * Puts a read, check and rebuild path around the mesh build. loadOrBuildNavMesh hashes its input
 * into a key, and readCached accepts the file's bytes only if magic, key, size and checksum agree,
 * in that order. A refusal leads to NavMesh::build and then writeCache. readCached and writeCache
 * must agree on the layout byte for byte, so a change to one needs the same change in the other.
 * Integers are stored in the machine's own byte order, so a file reads back correctly only where
 * that order is the same.
 */
#include "engine/nav/nav_mesh_cache.h"

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/file_io.h"

namespace engine {
namespace {

// "RIDENAV" and the format's number: a change to the file's layout or to how meshes are built bumps it,
// so older files read as stale.
constexpr std::array<std::uint8_t, 8> kMagic{'R', 'I', 'D', 'E', 'N', 'A', 'V', 1};
// 8 + 3 * 8 = 32 bytes: the key starts at 8, the checksum at 16, the size at 24 and the tile data
// at 32.
constexpr std::size_t kHeaderSize = kMagic.size() + 3 * sizeof(std::uint64_t);  // key, checksum, size

// FNV-1a, 64 bits: quick, and spreads small changes over the whole key.
struct Fnv {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    // Hashes the object's raw bytes, so T must have no padding, whose contents are unspecified and
    // could change the key between runs.
    template <class T>
    void addValue(const T& value) {
        add(&value, sizeof value);
    }
};

std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    Fnv fnv;
    fnv.add(bytes.data(), bytes.size());
    return fnv.hash;
}

std::uint64_t readU64(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint64_t v = 0;
    // A copy, because `at` need not be aligned for a 64-bit read. The caller must know that eight
    // bytes follow `at`.
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}
void appendU64(std::vector<std::uint8_t>& bytes, std::uint64_t v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
}

// The mesh in the file's bytes when they are whole and keyed `key`; else a failure saying why.
Result<NavMesh> readCached(std::span<const std::uint8_t> bytes, std::uint64_t key,
                           const NavAgentSettings& agent) {
    // The length test comes first: it keeps the magic comparison and the three header reads below
    // inside the buffer.
    if (bytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return Status::failure("not a navigation cache of this version");
    if (readU64(bytes, kMagic.size()) != key)
        return Status::failure("stale (made for another city or settings)");
    const std::uint64_t sum = readU64(bytes, kMagic.size() + 8), size = readU64(bytes, kMagic.size() + 16);
    const std::span<const std::uint8_t> payload = bytes.subspan(kHeaderSize);
    // Comparing sizes first refuses a file that was cut short without hashing it.
    if (size != payload.size() || checksum(payload) != sum)
        return Status::failure("damaged (its checksum fails)");
    // A matching checksum shows only that the bytes are those that were written, so the tile's own
    // checks can still refuse them.
    Result<NavMesh> mesh = NavMesh::fromTileData(payload, agent);
    if (!mesh) return Status::failure("damaged (" + mesh.detail() + ")");
    return mesh;
}

void writeCache(const std::filesystem::path& file, std::uint64_t key, const NavMesh& mesh) {
    const std::vector<std::uint8_t> payload = mesh.tileData();
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    appendU64(bytes, key);
    appendU64(bytes, checksum(payload));
    appendU64(bytes, payload.size());
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    std::error_code error;
    // With the error_code overload a folder that cannot be made is reported here instead of thrown
    // past the caller, who still needs the built mesh.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        Log::error("nav: cannot make the cache folder " + file.parent_path().string() + ": " +
                   error.message() + "; the navigation mesh is built again next start");
        return;
    }
    (void)writeFileBytes(file, bytes);  // logs its own error; the mesh in hand is good either way
}

}  // namespace

std::uint64_t navMeshKey(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                         const NavAgentSettings& agent) {
    Fnv fnv;
    fnv.add(kMagic.data(), kMagic.size());
    for (float v :
         {agent.radius, agent.height, agent.maxClimb, agent.maxSlope, agent.cellSize, agent.cellHeight,
          agent.maxEdgeLength, agent.maxEdgeError, agent.minRegionArea, agent.mergeRegionArea})
        fnv.addValue(v);
    // Each count goes in before its elements, so the hash also depends on where the vertices end
    // and the indices begin.
    fnv.addValue(vertices.size());
    fnv.add(vertices.data(), vertices.size() * sizeof(Vec3));
    fnv.addValue(indices.size());
    fnv.add(indices.data(), indices.size() * sizeof(std::uint32_t));
    return fnv.hash;
}

Result<NavMesh> loadOrBuildNavMesh(const std::filesystem::path& file, const std::vector<Vec3>& vertices,
                                   const std::vector<std::uint32_t>& indices, const NavAgentSettings& agent) {
    const std::uint64_t key = navMeshKey(vertices, indices, agent);
    std::string why = "missing";
    if (Result<std::vector<std::uint8_t>> bytes = readFileBytes(file); bytes) {
        Result<NavMesh> cached = readCached(*bytes, key, agent);
        if (cached) return cached;
        why = cached.detail();
    }
    Log::info("nav: the navigation cache " + file.string() + " is " + why + "; building the mesh again");
    Result<NavMesh> built = NavMesh::build(vertices, indices, agent);
    // A failed build writes nothing, so whatever file was there stays and the next call tries
    // again.
    if (built) writeCache(file, key, *built);
    return built;
}

}  // namespace engine
