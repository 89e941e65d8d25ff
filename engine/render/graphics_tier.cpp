/*
 * One file-local integer holds the tier, and set() keeps it in range so that readers of current()
 * need no check of their own. forRenderer() only suggests a tier from the driver's text; the
 * caller has to pass the result to set() for it to take effect.
 */
#include "engine/render/graphics_tier.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

int tier = GraphicsTier::kDefault;

}  // namespace

int GraphicsTier::current() {
    return tier;
}

void GraphicsTier::set(int value) {
    const int clamped = std::clamp(value, kLowest, kHighest);
    if (clamped != value) {
        Log::error("render: graphics tier " + std::to_string(value) + " is outside " +
                   std::to_string(kLowest) + ".." + std::to_string(kHighest) + "; using " +
                   std::to_string(clamped));
    }
    tier = clamped;
}

int GraphicsTier::forRenderer(std::string_view rendererName) {
    std::string lower(rendererName);
    // std::tolower is undefined for negative values, which a plain char may hold, hence the
    // unsigned cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Mesa's CPU drivers, and the generic software names other stacks report.
    constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast", "software",
                                                           "swiftshader"};
    for (std::string_view name : kSoftware) {
        // A match anywhere in the text counts, so "Software Rasterizer" gives kLowest; an empty or
        // unknown name falls through to kDefault.
        if (lower.find(name) != std::string::npos) return kLowest;
    }
    return kDefault;
}

}  // namespace engine
