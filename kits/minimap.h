#pragma once
// A top-down map around a target, written on the CPU into a texture (so it shows in window frames and
// headless pictures alike): roads as grey strips, MinimapIcon objects as coloured dots, the target as
// an arrow in the middle pointing along its heading, north up. The texture goes to the first
// TextureBox (or Image) under child 1 of the minimap's parent (the MiniMap object), or to `display`
// when set; switching that canvas off hides it, and the map is not redrawn while it is off.
//
// The roads are drawn once, at the map's scale, into square tiles of the world made when the map
// first reaches them; a redraw copies the window it shows out of the tiles in one pass and puts the
// few icons and the arrow over it, so no redraw walks the road geometry or the scene.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/types.h"

namespace engine {
class SceneObject;
class Texture;
class UiElement;
}  // namespace engine

namespace kits {

class Minimap : public engine::Component {
  public:
    int sizePixels = 128;                    // side of the square texture, 16..1024
    float metresAcross = 240;                // world metres shown across the map, > 0
    float roadWidthMetres = 10;              // drawn width of a road, > 0
    float redrawSeconds = 0.1f;              // at most this often, >= 0
    engine::Ref<engine::UiElement> display;  // empty: found under child 1 of the parent

    void setTarget(engine::Ref<engine::SceneObject> target);
    engine::Ref<engine::SceneObject> target() const { return target_; }
    // Road centre lines, world x/z pairs (metres). Without any, the "Road" layer's mesh colliders are
    // read once at the first draw.
    void setRoads(std::vector<std::pair<engine::Vec2, engine::Vec2>> roads);

    const std::shared_ptr<engine::Texture>& texture() const { return texture_; }
    void redraw();  // draws now

    void onCreate() override;
    void onFrame() override;

  private:
    static constexpr int kTileSide = 64;  // map pixels per side of a road tile

    // Which map pixels of one tile a road covers (1) or not (0), row after row from the north.
    using RoadTile = std::vector<std::uint8_t>;

    void findDisplay();
    void collectRoadsFromLayer();
    // The tiles each road triangle and strip touches, at the current scale; the tiles made so far go.
    void binRoads(float metresPerPixel);
    const RoadTile& tile(std::int32_t column, std::int32_t row);

    engine::Ref<engine::SceneObject> target_;
    std::vector<std::pair<engine::Vec2, engine::Vec2>> roads_;
    std::vector<std::array<engine::Vec2, 3>> roadTriangles_;  // from the road layer, x/z
    bool roadsRead_ = false;
    std::shared_ptr<engine::Texture> texture_;
    double lastDraw_ = -1e9;

    // The road tiles, keyed by column and row in map pixels / kTileSide (x east, y south).
    float tileScale_ = 0;      // metres per map pixel the bins and tiles were made at; 0: none yet
    float tileRoadWidth_ = 0;  // and the road width, metres
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> tileTriangles_, tileStrips_;
    std::unordered_map<std::uint64_t, RoadTile> tiles_;
    std::vector<std::uint8_t> picture_;  // the redraw being written, RGBA8
};

}  // namespace kits
