/*
 * Paints a top-down map around a target into a texture and shows it on a UI element. Each redraw
 * fills a pixel buffer with background, then roads, icons and the target's arrow, later layers
 * covering earlier ones, and copies the buffer to the texture. Roads come either from a list of
 * segments handed in or from the mesh colliders on the road layer, read once at the first redraw.
 * Frames only decide whether a redraw is due, by game time and by whether the display is visible.
 */
#include "kits/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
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
    // Reached only by a value without a case above, which is then drawn white.
    return kArrow;
}

// A square picture with a world window; pixel centres map to world x/z.
struct Canvas {
    std::vector<engine::Color> pixels;
    int side;
    engine::Vec2 centre;  // world x/z at the middle
    float metresPerPixel;

    // World z grows upwards on the map while pixel y grows downwards, hence the swapped
    // subtraction. With 200 pixels over 240 m a pixel is 1.2 m, so a point 60 m east and 60 m
    // north of the centre lands at (150, 50).
    engine::Vec2 toPixel(engine::Vec2 world) const {
        return {(world.x - centre.x) / metresPerPixel + side * 0.5f,
                (centre.y - world.y) / metresPerPixel + side * 0.5f};
    }
    void put(int x, int y, engine::Color c) {
        // Drops anything outside the picture, so shapes may hang over its edge.
        if (x >= 0 && y >= 0 && x < side && y < side) pixels[static_cast<std::size_t>(y * side + x)] = c;
    }
    // Every pixel whose centre lies in the triangle (pixel space).
    void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color colour) {
        // Twice the signed area. Dividing the weights below by it cancels the sign, so corners may
        // be given in either winding; a triangle with almost no area is skipped before that
        // division.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-6f) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const engine::Vec2 p(x + 0.5f, y + 0.5f);
                // Weights of corners a and b for this pixel centre; c has the rest. For (0,0),
                // (4,0), (0,4) and the centre (1.5, 1.5) they are 0.25 and 0.375, their sum is
                // below 1, so the pixel is inside.
                const float w0 = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
                const float w1 = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
                if (w0 >= 0 && w1 >= 0 && w0 + w1 <= 1) put(x, y, colour);
            }
        }
    }
    // A strip of that width (pixels) along a segment.
    void strip(engine::Vec2 a, engine::Vec2 b, float width, engine::Color colour) {
        // At least half a pixel to each side, so a thin road does not fall between pixel centres.
        const float half = std::max(0.5f, width * 0.5f);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half)));
        const int x1 = std::min(side - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half)));
        const int y1 = std::min(side - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half)));
        const engine::Vec2 ab = b - a;
        const float l2 = glm::dot(ab, ab);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const engine::Vec2 p(x + 0.5f, y + 0.5f);
                // Nearest point on the segment, as a share from a to b. Clamping it rounds the
                // strip's ends, and a segment of zero length uses its start point, which is what
                // makes disc() work.
                const float t = l2 > 0 ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
                if (glm::distance(p, a + ab * t) <= half) put(x, y, colour);
            }
        }
    }
    void disc(engine::Vec2 c, float radius, engine::Color colour) { strip(c, c, radius * 2, colour); }
};

}  // namespace

void Minimap::setTarget(engine::Ref<engine::SceneObject> target) {
    target_ = target;
    // Far in the past, which onFrame() takes as a demand to redraw at once, whatever the interval.
    lastDraw_ = -1e9;
}

void Minimap::setRoads(std::vector<std::pair<engine::Vec2, engine::Vec2>> roads) {
    roads_ = std::move(roads);
    roadsRead_ = true;  // the list given replaces the road layer
    roadTriangles_.clear();
    lastDraw_ = -1e9;
}

void Minimap::onCreate() {
    // The size is fixed here; later redraws take it from the texture, so changing sizePixels
    // afterwards has no effect on an existing one.
    const int side = std::clamp(sizePixels, 16, 1024);
    texture_ = engine::Texture::create(side, side, kBackground);
    texture_->setName("Minimap");
    findDisplay();
}

void Minimap::findDisplay() {
    engine::UiElement* shown = display.get();
    if (!shown) {
        const engine::Transform* parent = transform().parent();
        // With no display assigned, the parent's second child is searched, a TextureBox before an
        // Image. If nothing is found the reference stays empty and the next redraw tries again.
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
        if (box->texture() != texture_) box->setTexture(texture_);
    } else if (auto* image = dynamic_cast<engine::Image*>(shown)) {
        if (image->sprite() != texture_) image->setSprite(texture_);
    }
}

void Minimap::collectRoadsFromLayer() {
    // Set before the search, so a scene without road meshes is not searched again at each redraw.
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
                if (idx[i + static_cast<std::size_t>(k)] >= p.size()) {
                    ok = false;
                    break;
                }
                // Corners are stored in world space as they are now; a road mesh moved later keeps
                // its old place on the map.
                const engine::Vec4 w = m * engine::Vec4(p[idx[i + static_cast<std::size_t>(k)]], 1);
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
        // Leaves lastDraw_ alone, so a map shown again after a longer break than the interval is
        // redrawn on its first frame.
        if (!shown->isLive() || (canvas && !canvas->isLive())) return;
    }
    const double now = time().gameTime();
    // The second test lets the far-past mark through even when redrawSeconds is huge.
    if (now - lastDraw_ < std::max(0.0f, redrawSeconds) && lastDraw_ > -1e8) return;
    redraw();
}

void Minimap::redraw() {
    lastDraw_ = time().gameTime();
    // Covers a redraw requested before the component was created.
    if (!texture_) onCreate();
    findDisplay();
    if (!roadsRead_) collectRoadsFromLayer();

    const int side = texture_->width();
    const float across = metresAcross > 0 && std::isfinite(metresAcross) ? metresAcross : 240;
    engine::SceneObject* target = target_.get();
    // Without a target the map centres on this object and no arrow is drawn.
    const engine::Vec3 centre = target ? target->transform().position() : transform().position();
    Canvas c{std::vector<engine::Color>(static_cast<std::size_t>(side * side), kBackground),
             side,
             {centre.x, centre.z},
             across / static_cast<float>(side)};

    // The window reaches half of its width from the centre, 120 m of 240; the test reaches 180 m,
    // so triangles with a corner a little outside are still painted.
    const float reach = across * 0.75f;
    auto near = [&](engine::Vec2 p) {
        return std::abs(p.x - c.centre.x) < reach && std::abs(p.y - c.centre.y) < reach;
    };
    for (const auto& tri : roadTriangles_) {
        if (!near(tri[0]) && !near(tri[1]) && !near(tri[2])) continue;
        c.triangle(c.toPixel(tri[0]), c.toPixel(tri[1]), c.toPixel(tri[2]), kRoad);
    }
    const float roadPixels = std::max(1.0f, roadWidthMetres / c.metresPerPixel);
    for (const auto& [a, b] : roads_) c.strip(c.toPixel(a), c.toPixel(b), roadPixels, kRoad);

    // Icons; one outside the window sits on its edge, so the player sees which way to go.
    for (MinimapIcon* icon : scene().findAll<MinimapIcon>()) {
        if (!icon->enabled()) continue;
        const engine::Vec3 p = icon->transform().position();
        engine::Vec2 px = c.toPixel({p.x, p.z});
        const float edge = 4;
        // The margin equals the outer disc's radius, so an icon held at the edge stays whole.
        px = glm::clamp(px, engine::Vec2(edge), engine::Vec2(static_cast<float>(side) - edge));
        // The dark disc goes first and is one pixel larger, leaving a rim around the colour.
        c.disc(px, 4, kArrowEdge);
        c.disc(px, 3, iconColour(icon->kind));
    }

    if (target) {
        engine::Vec3 f = target->transform().forward();
        // The map does not turn with the target: +Z is always up, and only the arrow rotates. A
        // target facing straight up or down gets an arrow pointing up the map.
        engine::Vec2 heading(f.x, -f.z);  // pixel y grows southwards
        if (glm::length(heading) < 1e-3f) heading = {0, -1};
        heading = glm::normalize(heading);
        const engine::Vec2 side2(-heading.y, heading.x);
        const engine::Vec2 mid(side * 0.5f);
        // For a side of 200 this is 10: the tip lies 13 pixels ahead of the middle, the tails 10
        // behind and 9 to each side, the notch 4 behind.
        const float s = std::max(4.0f, side / 20.0f);
        const engine::Vec2 tip = mid + heading * s * 1.3f;
        const engine::Vec2 left = mid - heading * s + side2 * s * 0.9f;
        const engine::Vec2 right = mid - heading * s - side2 * s * 0.9f;
        const engine::Vec2 notch = mid - heading * s * 0.4f;
        // The notch makes the outline concave, so it is split from tip to notch into two
        // triangles.
        c.triangle(tip, left, notch, kArrowEdge);
        c.triangle(tip, notch, right, kArrowEdge);
        // Mean of the four corners; pulling each corner 30 % towards it leaves the dark arrow
        // visible as an edge around the white one.
        const engine::Vec2 shrink = (tip + left + right + notch) * 0.25f;
        auto in = [&](engine::Vec2 p) { return shrink + (p - shrink) * 0.7f; };
        c.triangle(in(tip), in(left), in(notch), kArrow);
        c.triangle(in(tip), in(notch), in(right), kArrow);
    }

    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            texture_->setPixel(x, y, c.pixels[static_cast<std::size_t>(y * side + x)]);
    }
}

}  // namespace kits
