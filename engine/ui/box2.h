#pragma once
// An axis-aligned rectangle: UI rects in pixels, texture rects in 0..1 UV units.
#include "engine/core/types.h"

namespace engine {

struct Box2 {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    // Min edges inside, max edges outside, so two boxes sharing an edge never both hold a point.
    bool contains(Vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    friend bool operator==(const Box2&, const Box2&) = default;
};

}  // namespace engine
