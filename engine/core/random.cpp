/*
 * One process-wide Mersenne Twister, built on first use, serves all draws here, so a seed repeats
 * results only for the same order of calls.
 */
#include "engine/core/random.h"

#include "engine/core/random_draw.h"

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
    // The generator keeps 32 seed bits, so the high half is folded in; seeds below 2^32 are
    // unchanged.
    generator().seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

std::uint64_t Random::currentSeed() {
    return g_seed;
}

int Random::integer(int min, int maxExclusive) {
    return drawInt(generator(), min, maxExclusive);
}

float Random::unit() {
    return drawUnit(generator());
}

float Random::real(float min, float max) {
    return drawReal(generator(), min, max);
}

}  // namespace engine
