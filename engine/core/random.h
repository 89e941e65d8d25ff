#pragma once
// The game's one random generator. Integers come from a half-open range [min, max), floats from a closed
// range [min, max]. Seedable so a headless run repeats exactly.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();

    // min <= result < max; returns min when max <= min.
    static int integer(int min, int maxExclusive);
    // min <= result <= max (both ends reachable).
    static float real(float min, float max);
    // 0 <= result <= 1.
    static float unit();

  private:
    static std::mt19937& generator();
};

}  // namespace engine
