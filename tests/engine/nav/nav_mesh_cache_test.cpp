// The navigation cache: a mesh read back equals the mesh built, and a missing, stale or damaged file is
// rebuilt with one log line instead of reaching Detour.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/files/file_io.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_cache.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

// A crossroads 10 m wide and 120 m long each way.
struct Crossroads {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    Crossroads() {
        addRect(-60, -5, 60, 5);
        addRect(-5, -60, 5, -5);
        addRect(-5, 5, 5, 60);
    }
    void addRect(float x0, float z0, float x1, float z1) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
};

// What the meshes answer, to compare a mesh read back with the one built.
std::vector<Vec3> answers(const NavMesh& mesh) {
    std::vector<Vec3> out;
    NavPath path;
    mesh.calculatePath({-55, 0, 0}, {0, 0, 55}, path);
    out.insert(out.end(), path.corners.begin(), path.corners.end());
    NavHit hit;
    mesh.samplePosition({20, 3, 8}, 10, hit);
    out.push_back(hit.position);
    mesh.findClosestEdge({30, 0, 1}, hit);
    out.push_back(hit.position);
    return out;
}

class NavMeshCache : public ::testing::Test {
  protected:
    Result<NavMesh> load(const NavAgentSettings& agent = {}) {
        return loadOrBuildNavMesh(file, roads.vertices, roads.indices, agent);
    }
    std::vector<std::uint8_t> fileBytes() const { return readFileBytes(file).value(); }
    void setFileBytes(const std::vector<std::uint8_t>& bytes) const {
        ASSERT_TRUE(writeFileBytes(file, bytes));
    }

    testing::TempFolder folder;
    std::filesystem::path file = folder / "cache" / "nav.bin";  // its folder made by the first write
    Crossroads roads;
};

TEST_F(NavMeshCache, AMeshReadBackAnswersAsTheMeshBuilt) {
    const NavMesh built = NavMesh::build(roads.vertices, roads.indices).value();
    LogCapture first;
    const Result<NavMesh> made = load();
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(first.lines().size(), 1u);
    EXPECT_TRUE(first.contains(LogLevel::Info, "missing"));

    LogCapture second;
    const Result<NavMesh> read = load();
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(second.lines().size(), 0u) << "a good cache is read without a word";
    EXPECT_EQ(read->polygonCount(), built.polygonCount());
    EXPECT_EQ(answers(*read), answers(built));
    EXPECT_EQ(read->tileData().size(), built.tileData().size());
}

TEST_F(NavMeshCache, AStaleCacheIsRebuilt) {
    ASSERT_TRUE(load().ok());
    NavAgentSettings wider;
    wider.radius = 2;
    const struct {
        const char* what;
        std::function<Result<NavMesh>()> load;
    } rows[] = {
        {"other settings", [&] { return load(wider); }},
        {"another city",
         [&] {
             roads.addRect(60, -5, 90, 5);
             return load(wider);  // settings as the last write, roads not
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        LogCapture log;
        const Result<NavMesh> mesh = row.load();
        ASSERT_TRUE(mesh.ok());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Info, "stale"));
    }
}

TEST_F(NavMeshCache, ADamagedCacheIsRebuiltNotTrusted) {
    ASSERT_TRUE(load().ok());
    const std::vector<std::uint8_t> good = fileBytes();
    const std::size_t header = 32;  // magic, key, checksum, size
    // Puts the checksum right for the payload as it now is, so the tile's own checks are what catch it.
    const auto resum = [&](std::vector<std::uint8_t>& bytes) {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (std::size_t i = header; i < bytes.size(); ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
        std::memcpy(&bytes[16], &hash, sizeof hash);
    };
    const auto setInt = [](std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
        std::memcpy(&bytes[at], &value, sizeof value);
    };
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } rows[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut short", [](auto& b) { b.resize(b.size() / 2); }},
        {"a byte flipped", [](auto& b) { b[b.size() / 2] ^= 0x40; }},
        {"not ours", [](auto& b) { b[0] = 'X'; }},
        {"tile cut short under a good checksum",
         [&](auto& b) {
             b.resize(b.size() - 64);
             const std::uint64_t size = b.size() - header;
             std::memcpy(&b[24], &size, sizeof size);
             resum(b);
         }},
        // The tile header's counts start after magic, version, x, y, layer and user id (six ints).
        {"more polygons than the tile holds",
         [&](auto& b) {
             setInt(b, header + 24, 5000);
             resum(b);
         }},
        {"a polygon corner past the vertices",
         [&](auto& b) {
             // The first polygon follows the header (100 bytes, 4-aligned) and the vertices.
             int vertCount = 0;
             std::memcpy(&vertCount, &b[header + 28], sizeof vertCount);
             const std::size_t poly = header + 100 + 12 * static_cast<std::size_t>(vertCount);
             const std::uint16_t far = 60000;
             std::memcpy(&b[poly + 4], &far, sizeof far);  // after firstLink
             resum(b);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> bytes = good;
        row.damage(bytes);
        setFileBytes(bytes);
        LogCapture log;
        const Result<NavMesh> mesh = load();
        ASSERT_TRUE(mesh.ok());
        EXPECT_FALSE(mesh->empty());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Info, "building the mesh again"));
        EXPECT_EQ(fileBytes(), good) << "written again whole";
    }
}

TEST(NavTileData, BadBytesFailWithoutReachingDetour) {
    const Crossroads roads;
    const std::vector<std::uint8_t> good = NavMesh::build(roads.vertices, roads.indices).value().tileData();
    ASSERT_GT(good.size(), 200u);
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } rows[] = {
        {"nothing", [](auto& b) { b.clear(); }},
        {"shorter than its header", [](auto& b) { b.resize(40); }},
        {"one byte short", [](auto& b) { b.pop_back(); }},
        {"wrong magic", [](auto& b) { b[0] ^= 1; }},
        {"negative vertex count", [](auto& b) { std::memset(&b[28], 0xff, 4); }},
        {"a bounding-volume escape past the end",
         [](auto& b) {
             const int escape = -1000000;
             std::memcpy(&b[b.size() - 4], &escape, sizeof escape);  // the last node's index
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::uint8_t> bytes = good;
        row.damage(bytes);
        const Result<NavMesh> mesh = NavMesh::fromTileData(bytes);
        EXPECT_TRUE(mesh.failed());
        EXPECT_EQ(mesh.detail().rfind("nav: tile data:", 0), 0u) << mesh.detail();
    }
    EXPECT_TRUE(NavMesh::fromTileData(good).ok());
}

// Bytes damaged at random (a fixed seed, so a failure repeats): each is refused or makes a mesh whose
// queries stay inside its data (the sanitizer build checks every read).
TEST(NavTileData, RandomlyDamagedTilesAreRefusedOrStayInsideTheirData) {
    const Crossroads roads;
    const std::vector<std::uint8_t> good = NavMesh::build(roads.vertices, roads.indices).value().tileData();
    std::mt19937 random(23);
    int taken = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        const Result<NavMesh> mesh = NavMesh::fromTileData(bytes);
        if (!mesh) continue;
        ++taken;
        answers(*mesh);  // what it answers may be nonsense; it must not read past the data
    }
    EXPECT_GT(taken, 0) << "damage to a vertex height or a flag leaves a usable tile";
}

}  // namespace
}  // namespace engine
