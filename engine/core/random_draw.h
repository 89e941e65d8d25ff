#pragma once
// Uniform draws from any standard bit generator, computed by our own arithmetic. The standard library's
// distributions are free to turn the same bits into other numbers (libstdc++ on the desktop, libc++ in
// the browser), while the generators themselves (mt19937, mt19937_64) are the same everywhere: drawing
// through these keeps a seed's game the same on every platform.
//
// Ranges follow the engine's rule: integers half-open [min, maxExclusive), floats closed [min, max].
// Accepted generators give every value of a full 32- or 64-bit range (std::mt19937, std::mt19937_64).
#include <algorithm>
#include <cstdint>

namespace engine {

// 32 uniform bits: one draw of a 32-bit generator, the high half of one draw of a 64-bit generator.
template <class Bits>
std::uint32_t draw32(Bits& bits) {
    static_assert(Bits::min() == 0, "random_draw needs a generator whose outputs start at 0 (std::mt19937)");
    constexpr std::uint64_t kTop = Bits::max();
    static_assert(kTop == 0xffffffffull || kTop == ~0ull,
                  "random_draw needs a generator of full 32 or 64 bits (std::mt19937, std::mt19937_64)");
    if constexpr (kTop == 0xffffffffull) {
        return static_cast<std::uint32_t>(bits());
    } else {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(bits()) >> 32);
    }
}

// min <= result < maxExclusive; min when maxExclusive <= min. Unbiased (multiply, reject the short tail).
template <class Bits>
int drawInt(Bits& bits, int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // At most 2^32 - 1 even for (INT_MIN, INT_MAX): the span fits 32 bits, the product 64.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    std::uint64_t product = std::uint64_t{draw32(bits)} * span;
    if (static_cast<std::uint32_t>(product) < span) {
        const std::uint32_t reject = (0u - span) % span;  // 2^32 mod span: the draws that would bias
        while (static_cast<std::uint32_t>(product) < reject) product = std::uint64_t{draw32(bits)} * span;
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

// 0 <= result <= 1: divided by the largest draw, so both ends are reachable.
template <class Bits>
float drawUnit(Bits& bits) {
    return static_cast<float>(static_cast<double>(draw32(bits)) / 4294967295.0);
}

// min <= result <= max (either order of the ends); rounding never steps outside.
template <class Bits>
float drawReal(Bits& bits, float min, float max) {
    // Two statements, so no compiler fuses them into one multiply-add that rounds differently.
    const float scaled = (max - min) * drawUnit(bits);
    const float result = min + scaled;
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

}  // namespace engine
