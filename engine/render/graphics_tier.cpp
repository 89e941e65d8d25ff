#include "engine/render/graphics_tier.h"

#include <algorithm>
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

}  // namespace engine
