/*
 * Paints a tile per building style, pixel by pixel, and hands out shared textures. A style is
 * first turned into proportions and colours, then into pixels, and the results are kept for later
 * calls. Within a pixel the layers go wall, bricks, slab band, then window or sill, a later one
 * overwriting an earlier one. The random stream is seeded from the style alone, so a style's
 * windows come out alike in each run.
 */
#include "city/facade_textures.h"

#include <algorithm>
#include <random>

#include "engine/core/random_draw.h"
#include "engine/render/texture.h"

namespace city {

using engine::Color;

namespace {

// A tile is 128 by 128 pixels: 4 bays and 4 storeys of 32 each.
constexpr int kBayPixels = 32;
constexpr int kFloorPixels = 32;

struct Look {
    float windowLeft, windowRight;  // share of the bay's width the glass spans
    float windowTop, windowBottom;  // share of the storey's height, from its top
    Color wall, frame, glass;
    bool bands;  // a darker band across every floor slab
};

Look lookOf(FacadeStyle style) {
    switch (style) {
        case FacadeStyle::Offices:  // glass from slab to slab, thin mullions
            return {0.06f,
                    0.94f,
                    0.12f,
                    0.92f,
                    {0.85f, 0.85f, 0.87f, 1},
                    {0.55f, 0.57f, 0.6f, 1},
                    {0.18f, 0.3f, 0.42f, 1},
                    true};
        case FacadeStyle::Flats:  // punched windows with sills in a plain wall
            return {0.25f,
                    0.75f,
                    0.25f,
                    0.75f,
                    {0.95f, 0.93f, 0.9f, 1},
                    {0.98f, 0.98f, 0.98f, 1},
                    {0.2f, 0.26f, 0.33f, 1},
                    false};
        case FacadeStyle::Shops:
        default:  // tall windows, a brick-like course pattern between them
            return {0.18f,
                    0.82f,
                    0.18f,
                    0.82f,
                    {0.9f, 0.88f, 0.85f, 1},
                    {0.35f, 0.3f, 0.28f, 1},
                    {0.16f, 0.22f, 0.28f, 1},
                    true};
    }
}

std::shared_ptr<engine::Texture> draw(FacadeStyle style) {
    const Look look = lookOf(style);
    const int width = FacadeTile::kBays * kBayPixels, height = FacadeTile::kFloors * kFloorPixels;
    auto texture = engine::Texture::create(width, height, look.wall);
    std::mt19937 random(static_cast<unsigned>(style) * 7919u + 17u);
    for (int floor = 0; floor < FacadeTile::kFloors; ++floor) {
        for (int bay = 0; bay < FacadeTile::kBays; ++bay) {
            // Some windows lit warm, some with the blinds down, the rest reflecting the sky.
            const float pick = engine::drawUnit(random);
            Color glass = look.glass;
            // The limits add up: about 18 % are lit, the next 12 % have blinds and the other 70 %
            // keep the plain glass.
            if (pick < 0.18f)
                glass = {0.95f, 0.82f, 0.5f, 1};
            else if (pick < 0.3f)
                glass = {0.62f, 0.6f, 0.55f, 1};
            const int x0 = bay * kBayPixels, y0 = floor * kFloorPixels;
            // The casts cut fractions off: for offices 0.06 * 32 = 1.92 gives 1 and 0.94 * 32 =
            // 30.08 gives 30. Right and bottom lie just outside the window.
            const int left = x0 + static_cast<int>(look.windowLeft * kBayPixels);
            const int right = x0 + static_cast<int>(look.windowRight * kBayPixels);
            const int top = y0 + static_cast<int>(look.windowTop * kFloorPixels);
            const int bottom = y0 + static_cast<int>(look.windowBottom * kFloorPixels);
            for (int y = y0; y < y0 + kFloorPixels; ++y) {
                for (int x = x0; x < x0 + kBayPixels; ++x) {
                    Color c = look.wall;
                    // Fields 6 pixels wide and 3 high alternate like a chessboard, one of each two
                    // being 7 % darker.
                    if (style == FacadeStyle::Shops && ((y / 3 + (x / 6) % 2) % 2 == 0)) {
                        c = {look.wall.r * 0.93f, look.wall.g * 0.93f, look.wall.b * 0.93f, 1};
                    }
                    // The office window starts at row 3 (0.12 * 32 = 3.84), right below the band's
                    // three rows, so the window does not paint over it.
                    if (look.bands && y - y0 < 3) c = look.frame;
                    const bool inWindow = x >= left && x < right && y >= top && y < bottom;
                    if (inWindow) {
                        const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
                        const bool mullion = style == FacadeStyle::Offices && (x - x0) == kBayPixels / 2;
                        // Glass darkens towards its bottom: the sky's reflection fades.
                        const float shade =
                            1.15f - 0.3f * static_cast<float>(y - top) / static_cast<float>(bottom - top);
                        // The frame wins over the glass. The shade falls from 1.15 at the top to
                        // nearly 0.85, so bright glass needs the cap: 0.95 * 1.15 = 1.09 becomes
                        // 1.
                        c = edge || mullion
                                ? look.frame
                                : Color{std::min(1.0f, glass.r * shade), std::min(1.0f, glass.g * shade),
                                        std::min(1.0f, glass.b * shade), 1};
                    } else if (style == FacadeStyle::Flats && y >= bottom && y < bottom + 2 &&
                               x >= left - 1 && x <= right) {
                        // Two rows under the window, one pixel wider on each side: on flats the
                        // window fills columns 8 to 23 of the bay and the sill 7 to 24.
                        c = {0.75f, 0.74f, 0.72f, 1};  // sill
                    }
                    texture->setPixel(x, y, c);
                }
            }
        }
    }
    static constexpr const char* kNames[kFacadeStyles] = {"facade offices", "facade flats", "facade shops"};
    texture->setName(kNames[static_cast<int>(style)]);
    return texture;
}

}  // namespace

std::shared_ptr<engine::Texture> facadeTexture(FacadeStyle style) {
    // The first call draws all three tiles, and the language runs this initialisation once even
    // with several threads. The order must match the enum, whose value is the index below.
    static const std::array<std::shared_ptr<engine::Texture>, kFacadeStyles> tiles{
        draw(FacadeStyle::Offices), draw(FacadeStyle::Flats), draw(FacadeStyle::Shops)};
    return tiles[static_cast<std::size_t>(style)];
}

}  // namespace city
