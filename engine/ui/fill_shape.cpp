/*
 * Builds a triangle list for a rectangle filled up to a level. fillTriangles() settles the level,
 * then either trims the rectangle and has addRect() split it in two triangles, or sends a partial
 * radial fill to addRadial(), which fans triangles out from the centre. Each vertex also carries
 * its 0..1 place in the full rectangle, so a partial fill crops a texture mapped that way instead
 * of squeezing it.
 */
#include "engine/ui/fill_shape.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

void addRect(std::vector<FillVertex>& out, const Box2& whole, const Box2& part) {
    auto vertex = [&](Vec2 p) { return FillVertex{p, (p - whole.min) / whole.size()}; };
    const FillVertex a = vertex(part.min), b = vertex({part.max.x, part.min.y}), c = vertex(part.max),
                     d = vertex({part.min.x, part.max.y});
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Screen angle of the start edge's middle: 0 points right, growing angles turn clockwise on screen.
float startAngle(FillStart start) {
    constexpr float kQuarter = glm::half_pi<float>();
    switch (start) {
        case FillStart::Right:
            return 0;
        case FillStart::Bottom:
            return kQuarter;
        case FillStart::Left:
            return 2 * kQuarter;
        case FillStart::Top:
            return 3 * kQuarter;
    }
    return kQuarter;
}

void addRadial(std::vector<FillVertex>& out, const Box2& rect, FillStart start, bool clockwise, float level) {
    const Vec2 centre = (rect.min + rect.max) * 0.5f;
    const Vec2 half = rect.size() * 0.5f;
    const float turn = glm::two_pi<float>();
    const float sign = clockwise ? 1.0f : -1.0f;
    const float from = startAngle(start);
    const float sweep = level * turn;
    // Where a ray from the centre leaves the rect.
    auto edgePoint = [&](float angle) {
        const Vec2 d(std::cos(angle), std::sin(angle));
        // A ray almost parallel to an axis never meets that pair of edges; infinity lets the other
        // axis decide and avoids dividing by nearly zero.
        const float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : INFINITY;
        const float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : INFINITY;
        return centre + d * std::min(tx, ty);
    };
    // Break the sweep at the corners it passes, so every triangle's outer side lies on one edge.
    std::vector<float> steps{0};
    const float cornerAngle = std::atan2(half.y, half.x);
    for (const float corner :
         {cornerAngle, turn / 2 - cornerAngle, turn / 2 + cornerAngle, turn - cornerAngle}) {
        // Distance from the start to this corner, going the fill's way round.
        float along = std::fmod(sign * (corner - from) + 2 * turn, turn);
        // The added turns keep fmod's input positive, since its result takes the input's sign. On
        // a square from Top, clockwise at level 0.5, the corners lie 135, 225, 315 and 45 degrees
        // along; 135 and 45 fall inside the 180 degree sweep, so after sorting the steps are 0,
        // 45, 135, 180: three triangles.
        if (along > 0 && along < sweep) steps.push_back(along);
    }
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    auto vertex = [&](Vec2 p) { return FillVertex{p, (p - rect.min) / rect.size()}; };
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const Vec2 a = edgePoint(from + sign * steps[i]);
        const Vec2 b = edgePoint(from + sign * steps[i + 1]);
        out.insert(out.end(), {vertex(centre), vertex(a), vertex(b)});
    }
}

}  // namespace

std::vector<FillVertex> fillTriangles(const Box2& rect, FillStyle style, FillStart start, bool clockwise,
                                      float level) {
    std::vector<FillVertex> out;
    // Negated so that a NaN size is refused too; the vertex code divides by both sides.
    if (!(rect.width() > 0 && rect.height() > 0)) return out;
    if (style == FillStyle::None) level = 1;
    level = std::isnan(level) ? 0 : std::clamp(level, 0.0f, 1.0f);
    if (level <= 0) return out;
    Box2 part = rect;
    switch (style) {
        case FillStyle::None:
            break;
        case FillStyle::Horizontal:
            if (start == FillStart::Right) {
                part.min.x = rect.max.x - rect.width() * level;
            } else {
                // Any start but Right fills from the left: with x from 10 to 110 at level 0.25
                // this ends at 35, while Right would begin at 85.
                part.max.x = rect.min.x + rect.width() * level;
            }
            break;
        case FillStyle::Vertical:
            // Screen y grows downwards: filling from the bottom raises the top edge.
            if (start == FillStart::Top) {
                part.max.y = rect.min.y + rect.height() * level;
            } else {
                part.min.y = rect.max.y - rect.height() * level;
            }
            break;
        case FillStyle::Radial:
            // A full turn needs no fan and falls through to the plain rectangle.
            if (level < 1) {
                addRadial(out, rect, start, clockwise, level);
                return out;
            }
            break;
    }
    addRect(out, rect, part);
    return out;
}

}  // namespace engine
