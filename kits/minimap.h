#pragma once
// A top-down map around a target, drawn on the CPU into a texture (so it shows in window frames and
// headless pictures alike): roads as grey strips, MinimapIcon objects as coloured dots, the target as
// an arrow in the middle pointing along its heading, north up. The texture goes to the first
// TextureBox (or Image) under child 1 of the minimap's parent (the MiniMap object), or to `display`
// when set; switching that canvas off hides it, and the map is not redrawn while it is off.
#include <array>
#include <cstdint>
#include <memory>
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
    void findDisplay();
    void collectRoadsFromLayer();

    engine::Ref<engine::SceneObject> target_;
    std::vector<std::pair<engine::Vec2, engine::Vec2>> roads_;
    std::vector<std::array<engine::Vec2, 3>> roadTriangles_;  // from the road layer, x/z
    bool roadsRead_ = false;
    std::shared_ptr<engine::Texture> texture_;
    double lastDraw_ = -1e9;
};

}  // namespace kits
