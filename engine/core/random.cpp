#include "engine/core/random.h"

#include <algorithm>

namespace engine {
namespace {
std::uint64_t g_seed = 5489u;
}

std::mt19937& Random::generator() {
    static std::mt19937 gen(static_cast<std::mt19937::result_type>(g_seed));
    return gen;
}

void Random::seed(std::uint64_t seed) {
    g_seed = seed;
    generator().seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

std::uint64_t Random::currentSeed() {
    return g_seed;
}

int Random::integer(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Span computed in 64 bits so range(INT_MIN, INT_MAX) does not overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(dist(generator())));
}

float Random::unit() {
    // Divide by the largest draw so 1.0 is reachable: the range is closed.
    return static_cast<float>(static_cast<double>(generator()()) / static_cast<double>(std::mt19937::max()));
}

float Random::real(float min, float max) {
    const float t = unit();
    // Rounding must not step outside the closed range.
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

}  // namespace engine
