/*
 * Keeps one table of 32 layer names, built on first use with slots 0 and 1 filled, and turns names
 * into indexes and bit masks. Renames check byName first, so a non-empty name belongs to one layer
 * at most.
 */
#include "engine/core/layers.h"

namespace engine {
namespace {

std::array<std::string, Layers::kCount>& names() {
    static std::array<std::string, Layers::kCount> n = [] {
        std::array<std::string, Layers::kCount> init;
        init[Layers::kDefault] = "Default";
        init[Layers::kRoad] = "Road";
        return init;
    }();
    return n;
}

}  // namespace

int Layers::byName(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them.
    if (name.empty()) return -1;
    const auto& n = names();
    for (int i = 0; i < kCount; ++i) {
        if (n[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::name(int layer) {
    static const std::string empty;
    return isValid(layer) ? names()[layer] : empty;
}

bool Layers::setName(int layer, std::string_view name) {
    if (!isValid(layer)) return false;
    const int existing = byName(name);
    if (existing >= 0 && existing != layer) return false;
    names()[layer] = std::string(name);
    return true;
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t bits = 0;
    for (std::string_view name : layerNames) {
        const int layer = byName(name);
        // Default and Road together give 1 | 2 = 3.
        if (layer >= 0) bits |= 1u << layer;
    }
    return bits;
}

}  // namespace engine
