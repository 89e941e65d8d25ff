#pragma once
// The part of an image's rect that its fill level covers, as triangles in screen pixels (origin top
// left, y down), each corner with its texture coordinate (0..1 across the rect, (0, 0) top left), so a
// partly filled sprite shows the matching part of its picture rather than a squeezed whole.
//
// Horizontal and Vertical fills grow from the named edge. Radial fills turn about the rect's centre from
// the middle of the named edge, clockwise on screen or not, and reach the rect's edges, so half a radial
// fill is exactly half the rect.
#include <vector>

#include "engine/core/types.h"
#include "engine/ui/box2.h"
#include "engine/ui/image.h"

namespace engine {

struct FillVertex {
    Vec2 position{0};  // screen pixels
    Vec2 uv{0};        // 0..1 across the rect
};

// Three vertices per triangle; empty when nothing shows (level 0, or a rect without area). FillStyle
// None covers the whole rect.
std::vector<FillVertex> fillTriangles(const Box2& screenRect, FillStyle style, FillStart start,
                                      bool clockwise, float level);

}  // namespace engine
