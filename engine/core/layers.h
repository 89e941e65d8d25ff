#pragma once
// The 32 named object layers. Physics filters contacts and casts by them, cameras cull by them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;  // "Default"
    static constexpr int kRoad = 1;     // "Road": the surfaces traffic and the bike drive on

    // Index of the layer with that name, or -1 when no layer has it.
    static int byName(std::string_view name);
    // Name of a layer, empty for an unnamed one or an index outside 0..31.
    static const std::string& name(int layer);
    // Names a layer (scene set-up); returns false for an index outside 0..31 or a name already taken.
    static bool setName(int layer, std::string_view name);
    static bool isValid(int layer) { return layer >= 0 && layer < kCount; }
    // Bit mask of the named layers; unknown names are skipped.
    static std::uint32_t mask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
