// Navigation mesh costs. Targets on the project's 2-core machines: building the mesh for 600 m x
// 600 m of city roads <= 500 ms; one path query across it <= 0.1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/nav/nav_mesh.h"

namespace {

using namespace engine;

// A grid of two-way roads (14 m wide, four lanes) every 100 m over 600 m x 600 m, each road a strip
// of 10 m long quads, as the city hands its walkable road surfaces to the navigation build.
struct RoadGrid {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;

    RoadGrid() {
        constexpr float kSize = 600, kWidth = 14, kSpacing = 100, kQuad = 10;
        for (float line = 0; line <= kSize; line += kSpacing) {
            for (float along = -kWidth / 2; along < kSize + kWidth / 2; along += kQuad) {
                const float end = std::min(along + kQuad, kSize + kWidth / 2);
                quad({line - kWidth / 2, along}, {line + kWidth / 2, end});  // north-south
                quad({along, line - kWidth / 2}, {end, line + kWidth / 2});  // east-west
            }
        }
    }
    void quad(Vec2 lo, Vec2 hi) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {{lo.x, 0, lo.y}, {lo.x, 0, hi.y}, {hi.x, 0, hi.y}, {hi.x, 0, lo.y}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

void BM_BuildCityNavMesh(benchmark::State& state) {
    const RoadGrid roads;
    std::size_t polygons = 0;
    for (auto _ : state) {
        const Result<NavMesh> mesh = NavMesh::build(roads.vertices, roads.indices);
        polygons = mesh ? mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = static_cast<double>(polygons);
    state.counters["target_ms"] = 500;
}
BENCHMARK(BM_BuildCityNavMesh)->Unit(benchmark::kMillisecond);

// Corner to opposite corner of the grid: the longest path the city has.
void BM_PathAcrossCity(benchmark::State& state) {
    const RoadGrid roads;
    const NavMesh mesh = NavMesh::build(roads.vertices, roads.indices).value();
    NavPath path;
    for (auto _ : state) {
        mesh.calculatePath({2, 0, 3}, {597, 0, 598}, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
    state.counters["complete"] = path.status == NavPathStatus::Complete ? 1 : 0;
    state.counters["target_ms"] = 0.1;
}
BENCHMARK(BM_PathAcrossCity)->Unit(benchmark::kMillisecond);

}  // namespace
