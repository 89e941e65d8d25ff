#pragma once
// Building fronts drawn in code: each texture is a tile of kBays window bays by kFloors storeys, in
// white and greys so a building's material colour tints the wall; the glass stays dark and bluish, a
// few windows lit. A material repeats the tile (textureScale) as often as the building has bays and
// storeys, so the windows keep their size on every building.
#include <array>
#include <memory>

namespace engine {
class Texture;
}

namespace city {

enum class FacadeStyle { Offices, Flats, Shops };
inline constexpr int kFacadeStyles = 3;

struct FacadeTile {
    static constexpr int kBays = 4;              // window bays across one tile
    static constexpr int kFloors = 4;            // storeys up one tile
    static constexpr float kBayMetres = 3.5f;    // width of one bay on a building
    static constexpr float kFloorMetres = 3.2f;  // height of one storey
};

// The tile of a style, made once per process and shared.
std::shared_ptr<engine::Texture> facadeTexture(FacadeStyle style);

}  // namespace city
