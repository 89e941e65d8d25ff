// Cost of one durable store write (committed before setInt returns) and of one read. Each call is timed on
// its own and the per-call median reported as median_us; the target for a write is <= 50 us.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/store/key_value_store.h"

namespace {

// A fresh store in a folder of its own, removed afterwards.
class BenchStore {
  public:
    BenchStore() {
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("rideout-bench-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Log::setEcho(false);
        store.open(folder_ / engine::KeyValueStore::kFileName);
    }
    ~BenchStore() {
        store.close();
        std::filesystem::remove_all(folder_);
    }

    engine::KeyValueStore store;

  private:
    std::filesystem::path folder_;
};

constexpr int kRotatingKeys = 64;

const std::array<std::string, kRotatingKeys>& rotatingKeys() {
    static const std::array<std::string, kRotatingKeys> keys = [] {
        std::array<std::string, kRotatingKeys> k;
        for (int i = 0; i < kRotatingKeys; ++i) k[i] = "track." + std::to_string(i) + ".best";
        return k;
    }();
    return keys;
}

// Times body once per iteration and reports the median call in microseconds.
template <class Body>
void timePerCall(benchmark::State& state, Body body) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    int i = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body(i++);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (micros.empty()) return;
    auto middle = micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2);
    std::nth_element(micros.begin(), middle, micros.end());
    state.counters["median_us"] = *middle;
}

void BM_StoreWriteSameKey(benchmark::State& state) {
    BenchStore bench;
    timePerCall(state, [&](int i) { bench.store.setInt("best.lap", i); });
}

void BM_StoreWriteRotatingKeys(benchmark::State& state) {
    BenchStore bench;
    const auto& keys = rotatingKeys();
    timePerCall(state, [&](int i) { bench.store.setInt(keys[i % kRotatingKeys], i); });
}

void BM_StoreRead(benchmark::State& state) {
    BenchStore bench;
    const auto& keys = rotatingKeys();
    for (int i = 0; i < kRotatingKeys; ++i) bench.store.setInt(keys[i], i);
    timePerCall(state,
                [&](int i) { benchmark::DoNotOptimize(bench.store.getInt(keys[i % kRotatingKeys], -1)); });
}

BENCHMARK(BM_StoreWriteSameKey)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreWriteRotatingKeys)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StoreRead)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
