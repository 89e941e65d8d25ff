// Fill shapes: the part of the rect each style covers at a level, checked by area and by which
// points fall inside.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/ui/fill_shape.h"

namespace engine {
namespace {

const Box2 kRect{{100, 200}, {200, 300}};  // a 100 x 100 square on screen

// Adds up half the absolute cross product of two edges for each group of three vertices. The
// absolute value makes winding irrelevant, and overlapping triangles count twice, so an overlap
// shows up as too much area. For (100,200), (200,200), (100,300) it gives 100 * 100 / 2 = 5000,
// half of kRect.
float area(const std::vector<FillVertex>& triangles) {
    float sum = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for an empty list.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i].position, b = triangles[i + 1].position, c = triangles[i + 2].position;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// A point is inside a triangle when it lies on the same side of all three edges. Either sign is
// accepted, so winding does not matter, and a zero counts as inside, so points on an edge are
// covered.
bool covers(const std::vector<FillVertex>& triangles, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i].position, b = triangles[i + 1].position, c = triangles[i + 2].position;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

struct FillCase {
    const char* label;
    FillStyle style;
    FillStart start;
    bool clockwise;
    float level;
    float area;    // fraction of the rect
    Vec2 inside;   // a point that must be covered
    Vec2 outside;  // and one that must not
};

// Horizontal 0.25 from the left fills x 100..125, so 110 is in and 140 is out. Radial fills sweep
// around the centre (150,250): clockwise from the bottom, an eighth is the triangle from the
// centre to (150,300) and the corner (100,300), with area 50 * 50 / 2 = 1250, or 0.125 of the
// rect. Three quarters from the left pass top and right and leave out the lower left square, where
// (110,290) lies.
TEST(FillShape, EachStyleCoversItsPartOfTheRect) {
    // Screen y grows downwards: the rect's top edge is y = 200, its bottom y = 300.
    const std::array<FillCase, 9> cases{{
        {"horizontal from the left",
         FillStyle::Horizontal,
         FillStart::Left,
         true,
         0.25f,
         0.25f,
         {110, 250},
         {140, 250}},
        {"horizontal from the right",
         FillStyle::Horizontal,
         FillStart::Right,
         true,
         0.25f,
         0.25f,
         {190, 250},
         {160, 250}},
        {"vertical from the bottom",
         FillStyle::Vertical,
         FillStart::Bottom,
         true,
         0.3f,
         0.3f,
         {150, 290},
         {150, 260}},
        {"vertical from the top",
         FillStyle::Vertical,
         FillStart::Top,
         true,
         0.3f,
         0.3f,
         {150, 210},
         {150, 240}},
        {"radial quarter from the top, clockwise",
         FillStyle::Radial,
         FillStart::Top,
         true,
         0.25f,
         0.25f,
         {180, 220},
         {120, 220}},
        {"radial quarter from the top, anticlockwise",
         FillStyle::Radial,
         FillStart::Top,
         false,
         0.25f,
         0.25f,
         {120, 220},
         {180, 220}},
        {"radial eighth from the bottom reaches a corner",
         FillStyle::Radial,
         FillStart::Bottom,
         true,
         0.125f,
         0.125f,
         {140, 290},
         {160, 290}},
        {"radial three quarters from the left",
         FillStyle::Radial,
         FillStart::Left,
         true,
         0.75f,
         0.75f,
         {190, 290},
         {110, 290}},
        {"no fill style draws it whole",
         FillStyle::None,
         FillStart::Left,
         true,
         0.1f,
         1.0f,
         {199, 299},
         {201, 250}},
    }};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto triangles = fillTriangles(kRect, c.style, c.start, c.clockwise, c.level);
        // Dividing by the rect's area of 10000 turns the sum into a fraction; the tolerance
        // amounts to one square pixel.
        EXPECT_NEAR(area(triangles) / 10000, c.area, 1e-4f);
        EXPECT_TRUE(covers(triangles, c.inside));
        EXPECT_FALSE(covers(triangles, c.outside));
    }
}

TEST(FillShape, EmptyAtZeroWholeAtOneAndTextureFollowsThePosition) {
    for (const FillStyle style : {FillStyle::Horizontal, FillStyle::Vertical, FillStyle::Radial}) {
        SCOPED_TRACE(static_cast<int>(style));
        // Zero must give no triangles at all, not flat ones. At levels 0 and 1 the starting side
        // makes no difference, so Left serves all three styles.
        EXPECT_TRUE(fillTriangles(kRect, style, FillStart::Left, true, 0).empty());
        EXPECT_NEAR(area(fillTriangles(kRect, style, FillStart::Left, true, 1)), 10000, 1e-2f);
        for (const FillVertex& v : fillTriangles(kRect, style, FillStart::Bottom, true, 0.6f)) {
            // Texture coordinates depend on the position in the whole rect, not in the filled
            // part: x = 150 gives 0.5 at any level. A partial fill thus uncovers the picture
            // instead of squeezing it.
            EXPECT_NEAR(v.uv.x, (v.position.x - 100) / 100, 1e-5f);
            EXPECT_NEAR(v.uv.y, (v.position.y - 200) / 100, 1e-5f);
        }
    }
    EXPECT_TRUE(fillTriangles({{0, 0}, {0, 10}}, FillStyle::None, FillStart::Left, true, 1).empty())
        << "a rect without width draws nothing";
}

}  // namespace
}  // namespace engine
