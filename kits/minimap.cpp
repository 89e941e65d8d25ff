/*
 * Draws a north-up map of the roads around a target into a texture and puts that texture on a UI
 * element. onFrame paces the work and calls redraw, which gathers road shapes on first use, sorts
 * them into square tiles when the scale or road width changes, and copies the tiles under the
 * window into a pixel buffer. Icons and the target's arrow are painted over the roads before the
 * buffer goes to the texture. Tiles are rasterised on first need and kept, so a moving target
 * mostly costs copying; whatever changes the road shapes must also reset tileScale_, or old tiles
 * stay on show.
 */
#include "kits/minimap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/clock.h"
#include "engine/core/component_registry.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/texture_box.h"
#include "kits/minimap_icon.h"

namespace kits {
namespace {

// The background is the one colour here with alpha below 1. Pixels are overwritten, not blended,
// so roads, icons and arrow come out fully opaque on a translucent map.
constexpr engine::Color kBackground{0.13f, 0.17f, 0.13f, 0.85f};
constexpr engine::Color kRoad{0.55f, 0.55f, 0.58f, 1};
constexpr engine::Color kArrow{1, 1, 1, 1};
constexpr engine::Color kArrowEdge{0.1f, 0.1f, 0.1f, 1};

engine::Color iconColour(MinimapIcon::Kind kind) {
    switch (kind) {
        case MinimapIcon::Kind::MissionMarker:
            return {1.0f, 0.85f, 0.1f, 1};
        case MinimapIcon::Kind::Checkpoint:
            return {0.2f, 0.6f, 1.0f, 1};
        case MinimapIcon::Kind::Destination:
            return {0.2f, 1.0f, 0.3f, 1};
        case MinimapIcon::Kind::Target:
            return {1.0f, 0.2f, 0.2f, 1};
    }
    // Reached only by a value outside the four kinds, which then shows in the arrow's white.
    return kArrow;
}

// Map pixels: x east, y south, one per `metresPerPixel` of the world; pixel (u, v) covers the world
// from (u, v) to (u + 1, v + 1) times that, and is a road when its centre is.
engine::Vec2 mapPoint(engine::Vec2 world, float metresPerPixel) {
    // The second component of world is the world's z. It is negated because z grows northwards and
    // pixel rows grow southwards: at 0.5 metres per pixel, (30, 15) becomes (60, -30).
    return {world.x / metresPerPixel, -world.y / metresPerPixel};
}

// Division rounding down, where C++ rounds towards zero. Map pixels go negative west and north of
// the origin, and plain division would fold two tiles into tile 0: with b = 64, a = -1 gives -1
// here, not 0. Expects b > 0.
std::int32_t floorDiv(std::int32_t a, std::int32_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Packs column and row into one map key. Both pass through uint32_t first, since a negative row
// widened directly would fill the upper half with ones and wipe out the column.
std::uint64_t tileKey(std::int32_t column, std::int32_t row) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32 |
           static_cast<std::uint32_t>(row);
}

// Pixel bounds [x0, x1] x [y0, y1] of a shape, clipped to a square window of `side` pixels.
struct PixelBox {
    // Both ends are inclusive. A shape wholly outside the window ends up with x0 > x1 or y0 > y1,
    // so loops over the box simply do not run.
    int x0, x1, y0, y1;
    PixelBox(engine::Vec2 lo, engine::Vec2 hi, int side)
        : x0(std::max(0, static_cast<int>(std::floor(lo.x)))),
          x1(std::min(side - 1, static_cast<int>(std::ceil(hi.x)))),
          y0(std::max(0, static_cast<int>(std::floor(lo.y)))),
          y1(std::min(side - 1, static_cast<int>(std::ceil(hi.y)))) {}
};

// The shapes of the map, in pixels of a square window of `side`: `put(x, y)` is called for every pixel
// whose centre lies inside. The road tiles and the picture share them.
struct Shapes {
    int side;

    template <class Put>
    void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, Put&& put) const {
        // Twice the signed area. Dividing the weights by it cancels the sign, so corners may come
        // in either winding; near-zero areas are dropped before they can be divided by.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) return;
        const PixelBox box(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), side);
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                const engine::Vec2 p(x + 0.5f, y + 0.5f);
                const float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
                const float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
                // Edges count as inside, so two triangles sharing an edge leave no gap between
                // them; a pixel centred exactly on it is put twice, which is harmless for writers
                // that just set a value.
                if (w0 >= 0 && w1 >= 0 && w0 + w1 <= 1) put(x, y);
            }
        }
    }
    // A strip of that width (pixels) along a segment.
    template <class Put>
    void strip(engine::Vec2 a, engine::Vec2 b, float width, Put&& put) const {
        // At least half a pixel to each side, so a road thinner than a pixel does not break up
        // into dots or vanish.
        const float half = std::max(0.5f, width * 0.5f);
        const PixelBox box(glm::min(a, b) - half, glm::max(a, b) + half, side);
        const engine::Vec2 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        for (int y = box.y0; y <= box.y1; ++y) {
            for (int x = box.x0; x <= box.x1; ++x) {
                const engine::Vec2 p(x + 0.5f, y + 0.5f);
                // Nearest point of the segment to the pixel centre, as a share from a to b.
                // Clamping rounds off the ends, which also closes the joints between consecutive
                // segments; a zero-length segment uses t = 0 and becomes a disc.
                const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
                if (glm::distance(p, a + ab * t) <= half) put(x, y);
            }
        }
    }
    template <class Put>
    void disc(engine::Vec2 c, float radius, Put&& put) const {
        strip(c, c, radius * 2, put);
    }
};

// The picture being written: RGBA8, `side` pixels square.
struct Picture {
    std::vector<std::uint8_t>& bytes;
    int side;
    // A writer of one colour for Shapes.
    auto paint(engine::Color colour) {
        // The colour is converted once and the writer captures this, so the Picture must outlive
        // it. The writer does not check bounds: it relies on Shapes having clipped to the same
        // side.
        return [this, rgba = engine::Texture::bytesOf(colour)](int x, int y) {
            std::copy(rgba.begin(), rgba.end(), &bytes[(static_cast<std::size_t>(y) * side + x) * 4]);
        };
    }
};

}  // namespace

void Minimap::setTarget(engine::Ref<engine::SceneObject> target) {
    target_ = target;
    // Far in the past, so the next frame that may draw does so without waiting out redrawSeconds.
    lastDraw_ = -1e9;
}

void Minimap::setRoads(std::vector<std::pair<engine::Vec2, engine::Vec2>> roads) {
    roads_ = std::move(roads);
    roadsRead_ = true;  // the list given replaces the road layer
    roadTriangles_.clear();
    // redraw works with a scale above zero, so 0 never matches it and binRoads runs, dropping the
    // tiles made from the former roads.
    tileScale_ = 0;  // the tiles are drawn again from these
    lastDraw_ = -1e9;
}

void Minimap::onCreate() {
    // The size is read only when the texture is made. redraw takes its side from the texture, so a
    // later change of sizePixels does not resize an existing map.
    const int side = std::clamp(sizePixels, 16, 1024);
    texture_ = engine::Texture::create(side, side, kBackground);
    texture_->setName("Minimap");
    findDisplay();
}

void Minimap::findDisplay() {
    engine::UiElement* shown = display.get();
    if (!shown) {
        const engine::Transform* parent = transform().parent();
        // With no display set, looks below the second child of this object's parent, for a
        // TextureBox first and then an Image. If nothing is found display stays empty and the next
        // redraw looks again, so the element may appear later.
        engine::Transform* holder = parent ? parent->child(1) : nullptr;
        if (!holder) return;
        engine::SceneObject& o = holder->object();
        if (auto* box = o.getInSubtree<engine::TextureBox>(true)) {
            shown = box;
        } else if (auto* image = o.getInSubtree<engine::Image>(true)) {
            shown = image;
        }
        display = shown;
    }
    if (auto* box = dynamic_cast<engine::TextureBox*>(shown)) {
        // Runs on each redraw, so the texture is assigned again if something else replaced it, and
        // left alone otherwise.
        if (box->texture() != texture_) box->setTexture(texture_);
    } else if (auto* image = dynamic_cast<engine::Image*>(shown)) {
        if (image->sprite() != texture_) image->setSprite(texture_);
    }
}

void Minimap::collectRoadsFromLayer() {
    // Set before the search, so a scene without road meshes is not searched again on every redraw.
    // Road meshes added after this point are not picked up.
    roadsRead_ = true;
    for (engine::MeshCollider* mesh : scene().findAll<engine::MeshCollider>()) {
        if (mesh->object().layer() != engine::Layers::kRoad) continue;
        const engine::Mat4& m = mesh->transform().worldMatrix();
        const auto& p = mesh->positions();
        const auto& idx = mesh->indices();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            std::array<engine::Vec2, 3> tri;
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                // A triangle with an index past the vertex list is skipped whole; the rest of the
                // mesh is still read.
                if (idx[i + static_cast<std::size_t>(k)] >= p.size()) {
                    ok = false;
                    break;
                }
                const engine::Vec4 w = m * engine::Vec4(p[idx[i + static_cast<std::size_t>(k)]], 1);
                // Height is dropped, so a bridge and the road beneath it merge on the map. Walls
                // of a road mesh flatten to slivers that Shapes::triangle mostly discards.
                tri[static_cast<std::size_t>(k)] = {w.x, w.z};
            }
            if (ok) roadTriangles_.push_back(tri);
        }
    }
}

void Minimap::onFrame() {
    // Nothing to draw for while the HUD has its canvas switched off.
    if (const engine::UiElement* shown = display.get()) {
        const engine::Canvas* canvas = engine::canvasOf(shown->object());
        if (!shown->isLive() || (canvas && !canvas->isLive())) return;
    }
    const double now = time().gameTime();
    // The second test lets a reset lastDraw_ through however long the interval is. A redrawSeconds
    // of zero or less draws every frame.
    if (now - lastDraw_ < std::max(0.0f, redrawSeconds) && lastDraw_ > -1e8) return;
    redraw();
}

// Lists, for each tile, the indices of the shapes that may touch it; no pixels are drawn here.
// Indices point into roadTriangles_ and roads_, so those must not change without another binning.
void Minimap::binRoads(float metresPerPixel) {
    tileScale_ = metresPerPixel;
    tileRoadWidth_ = roadWidthMetres;
    tiles_.clear();
    tileTriangles_.clear();
    tileStrips_.clear();
    const float roadPixels = std::max(1.0f, roadWidthMetres / metresPerPixel);
    // Every tile a shape's pixel bounds (widened by a pixel) reach.
    auto bin = [&](auto& bins, std::uint32_t index, engine::Vec2 lo, engine::Vec2 hi) {
        // Must come before the clamp and casts: converting NaN to an integer is undefined.
        if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y))
            return;
        constexpr float kReach = 1e8f;  // map pixels; anything further out is no road of a city
        // Keeps the values within int32_t range for the casts below.
        lo = glm::clamp(lo - 1.0f, engine::Vec2(-kReach), engine::Vec2(kReach));
        hi = glm::clamp(hi + 1.0f, engine::Vec2(-kReach), engine::Vec2(kReach));
        const auto c0 = floorDiv(static_cast<std::int32_t>(std::floor(lo.x)), kTileSide);
        const auto c1 = floorDiv(static_cast<std::int32_t>(std::floor(hi.x)), kTileSide);
        const auto r0 = floorDiv(static_cast<std::int32_t>(std::floor(lo.y)), kTileSide);
        const auto r1 = floorDiv(static_cast<std::int32_t>(std::floor(hi.y)), kTileSide);
        // A shape covering over 1048576 tiles is dropped, as listing it everywhere would eat
        // memory and time.
        if (static_cast<std::int64_t>(c1 - c0 + 1) * (r1 - r0 + 1) > 1 << 20) return;  // not a road
        for (std::int32_t r = r0; r <= r1; ++r) {
            for (std::int32_t c = c0; c <= c1; ++c) bins[tileKey(c, r)].push_back(index);
        }
    };
    for (std::uint32_t i = 0; i < roadTriangles_.size(); ++i) {
        const auto& t = roadTriangles_[i];
        const engine::Vec2 a = mapPoint(t[0], metresPerPixel), b = mapPoint(t[1], metresPerPixel),
                           c = mapPoint(t[2], metresPerPixel);
        bin(tileTriangles_, i, glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)));
    }
    for (std::uint32_t i = 0; i < roads_.size(); ++i) {
        const engine::Vec2 a = mapPoint(roads_[i].first, metresPerPixel),
                           b = mapPoint(roads_[i].second, metresPerPixel);
        // Widened by the full road width although half would reach; an extra tile in the list
        // costs only a little drawing time.
        bin(tileStrips_, i, glm::min(a, b) - roadPixels, glm::max(a, b) + roadPixels);
    }
}

// Returns the tile's road marks, drawing them on the first request. Tiles without roads are stored
// blank as well, and all stay until binRoads clears them.
const Minimap::RoadTile& Minimap::tile(std::int32_t column, std::int32_t row) {
    const std::uint64_t key = tileKey(column, row);
    if (auto found = tiles_.find(key); found != tiles_.end()) return found->second;
    RoadTile& road = tiles_[key];
    road.assign(static_cast<std::size_t>(kTileSide * kTileSide), 0);
    // The shapes in the tile's own pixels.
    const engine::Vec2 origin(static_cast<float>(column * kTileSide), static_cast<float>(row * kTileSide));
    const Shapes shapes{kTileSide};
    // Marks are 0 or 1 because redraw uses them directly as an index into its two colours.
    auto mark = [&](int x, int y) { road[static_cast<std::size_t>(y * kTileSide + x)] = 1; };
    if (auto bin = tileTriangles_.find(key); bin != tileTriangles_.end()) {
        for (const std::uint32_t i : bin->second) {
            const auto& t = roadTriangles_[i];
            shapes.triangle(mapPoint(t[0], tileScale_) - origin, mapPoint(t[1], tileScale_) - origin,
                            mapPoint(t[2], tileScale_) - origin, mark);
        }
    }
    if (auto bin = tileStrips_.find(key); bin != tileStrips_.end()) {
        const float roadPixels = std::max(1.0f, roadWidthMetres / tileScale_);
        for (const std::uint32_t i : bin->second) {
            shapes.strip(mapPoint(roads_[i].first, tileScale_) - origin,
                         mapPoint(roads_[i].second, tileScale_) - origin, roadPixels, mark);
        }
    }
    return road;
}

void Minimap::redraw() {
    lastDraw_ = time().gameTime();
    // Covers a redraw that comes before onCreate has made the texture.
    if (!texture_) onCreate();
    findDisplay();
    if (!roadsRead_) collectRoadsFromLayer();

    const int side = texture_->width();
    const float across = metresAcross > 0 && std::isfinite(metresAcross) ? metresAcross : 240;
    const float metresPerPixel = across / static_cast<float>(side);
    // Must follow the road collection above, since binning reads those triangles. Exact comparison
    // is enough: the same settings give the same float each time.
    if (metresPerPixel != tileScale_ || roadWidthMetres != tileRoadWidth_) binRoads(metresPerPixel);
    engine::SceneObject* target = target_.get();
    const engine::Vec3 centre = target ? target->transform().position() : transform().position();

    // The window's top-left map pixel: picture pixel (x, y) shows map pixel (left + x, top + y), the
    // map pixel under its centre.
    const engine::Vec2 middle = mapPoint({centre.x, centre.z}, metresPerPixel);
    constexpr float kReach = 1e8f;
    // With side 256 and middle.x 100.3 this is floor(-27.2) = -28, so picture pixel 128 shows map
    // pixel 100, the one holding the target. Whole-pixel steps let tiles be copied without
    // resampling.
    const auto left =
        static_cast<std::int32_t>(std::floor(std::clamp(middle.x - side * 0.5f + 0.5f, -kReach, kReach)));
    const auto top =
        static_cast<std::int32_t>(std::floor(std::clamp(middle.y - side * 0.5f + 0.5f, -kReach, kReach)));

    // One pass over the picture: each row's runs copied from the tiles it crosses.
    picture_.resize(static_cast<std::size_t>(side) * side * 4);
    const auto background = engine::Texture::bytesOf(kBackground);
    const auto road = engine::Texture::bytesOf(kRoad);
    std::uint32_t colours[2];
    // Copying the four bytes as a unit keeps their RGBA order on any byte order and makes each
    // pixel a single 4-byte write.
    std::memcpy(&colours[0], background.data(), 4);
    std::memcpy(&colours[1], road.data(), 4);
    for (int y = 0; y < side; ++y) {
        const std::int32_t v = top + y;
        const std::int32_t row = floorDiv(v, kTileSide);
        const std::int32_t inRow = v - row * kTileSide;
        std::uint8_t* out = &picture_[static_cast<std::size_t>(y) * side * 4];
        for (int x = 0; x < side;) {
            const std::int32_t u = left + x;
            const std::int32_t column = floorDiv(u, kTileSide);
            const std::int32_t from = u - column * kTileSide;
            // The run ends at the tile's or the picture's edge, whichever is nearer. With 64-pixel
            // tiles and u = -28, column is -1, from is 36 and run is 28, so the next run starts at
            // u = 0 in column 0.
            const int run = std::min(side - x, kTileSide - from);
            const std::uint8_t* marks =
                &tile(column, row)[static_cast<std::size_t>(inRow * kTileSide + from)];
            for (int i = 0; i < run; ++i) std::memcpy(out + (x + i) * 4, &colours[marks[i]], 4);
            x += run;
        }
    }

    Picture picture{picture_, side};
    const Shapes shapes{side};
    // The picture pixel of a world point (x/z), fractional.
    auto toPixel = [&](engine::Vec2 world) {
        // Subtracts the same floored corner the road copy used, so icons keep their place relative
        // to the roads as the map scrolls.
        return mapPoint(world, metresPerPixel) - engine::Vec2(left, top);
    };

    // Icons; one outside the window sits on its edge, so the player sees which way to go.
    if (const auto* icons = engine::ComponentRegistry<MinimapIcon>::find(scene())) {
        for (const MinimapIcon* icon : icons->items()) {
            if (!icon->enabled() || !icon->object().activeInTree()) continue;
            const engine::Vec3 p = icon->transform().position();
            engine::Vec2 px = toPixel({p.x, p.z});
            const float edge = 4;
            // Each axis is clamped alone: with side 256, (400, 100) moves to (252, 100). The
            // margin equals the outer disc's radius, so an icon at the edge is still drawn whole.
            px = glm::clamp(px, engine::Vec2(edge), engine::Vec2(static_cast<float>(side) - edge));
            // The dark disc goes first and the smaller coloured one over it, leaving a rim about a
            // pixel wide.
            shapes.disc(px, 4, picture.paint(kArrowEdge));
            shapes.disc(px, 3, picture.paint(iconColour(icon->kind)));
        }
    }

    if (target) {
        engine::Vec3 f = target->transform().forward();
        engine::Vec2 heading(f.x, -f.z);  // pixel y grows southwards
        // A target pointing straight up or down has no ground heading; it is shown facing north,
        // which also avoids normalising a zero vector.
        if (glm::length(heading) < 1e-3f) heading = {0, -1};
        heading = glm::normalize(heading);
        const engine::Vec2 side2(-heading.y, heading.x);
        const engine::Vec2 mid(side * 0.5f);
        // Scales the arrow with the picture but keeps it legible on small ones: side 256 gives
        // 12.8, side 64 gives the minimum of 4.
        const float s = std::max(4.0f, side / 20.0f);
        const engine::Vec2 tip = mid + heading * s * 1.3f;
        const engine::Vec2 leftWing = mid - heading * s + side2 * s * 0.9f;
        const engine::Vec2 rightWing = mid - heading * s - side2 * s * 0.9f;
        // The notch lies ahead of the wings and makes the outline concave, so it is filled as two
        // triangles meeting along the line from tip to notch.
        const engine::Vec2 notch = mid - heading * s * 0.4f;
        shapes.triangle(tip, leftWing, notch, picture.paint(kArrowEdge));
        shapes.triangle(tip, notch, rightWing, picture.paint(kArrowEdge));
        const engine::Vec2 shrink = (tip + leftWing + rightWing + notch) * 0.25f;
        // Pulls a corner 30 percent of the way towards the average of the four, so the white arrow
        // sits inside the dark one and leaves an outline.
        auto in = [&](engine::Vec2 p) { return shrink + (p - shrink) * 0.7f; };
        shapes.triangle(in(tip), in(leftWing), in(notch), picture.paint(kArrow));
        shapes.triangle(in(tip), in(notch), in(rightWing), picture.paint(kArrow));
    }

    texture_->setPixels(picture_);
}

}  // namespace kits
