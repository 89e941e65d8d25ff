/*
 * Paints small tiles texel by texel, most of them from a base colour times a brightness factor.
 * Paving and lawn draw their variation from generators with fixed seeds, so they come out the same
 * on each run. The paving, lawn and crate functions keep their first result and hand that same
 * object to each caller, while the water is painted anew on each call.
 */
#include "city/surface_textures.h"

#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/random_draw.h"
#include "engine/render/texture.h"

namespace city {

using engine::Color;
using engine::Texture;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Alpha stays as it is, so shading never makes a colour transparent.
Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

std::shared_ptr<Texture> makePaving() {
    constexpr int kSide = 64, kSlab = 16;
    auto t = Texture::create(kSide, kSide);
    std::mt19937 random(11);
    // One brightness per slab; the 4 by 4 must equal kSide / kSlab, or the lookup below runs out
    // of the array.
    float slab[4][4];
    for (auto& row : slab)
        for (float& s : row) s = engine::drawReal(random, 0.9f, 1.05f);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Only the low edges of a slab carry a joint; the neighbouring tile supplies the one
            // at the far side.
            const bool joint = x % kSlab == 0 || y % kSlab == 0;
            const float k = joint ? 0.72f : slab[y / kSlab][x / kSlab];
            t->setPixel(x, y, scaled({0.74f, 0.73f, 0.7f, 1}, k));
        }
    }
    t->setName("paving");
    return t;
}

std::shared_ptr<Texture> makeLawn() {
    constexpr int kSide = 64;
    auto t = Texture::create(kSide, kSide);
    std::mt19937 random(23);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // A full turn across the tile, used below only in whole multiples, makes the pattern
            // meet itself at the edges. The brightness stays between 0.80 and 1.04.
            const float u = 2 * kPi * static_cast<float>(x) / kSide,
                        v = 2 * kPi * static_cast<float>(y) / kSide;
            const float k =
                0.92f + 0.06f * std::sin(u * 2 + std::cos(v * 3)) + engine::drawReal(random, -0.06f, 0.06f);
            t->setPixel(x, y, scaled({0.36f, 0.56f, 0.27f, 1}, k));
        }
    }
    t->setName("lawn");
    return t;
}

std::shared_ptr<Texture> makeCrate() {
    constexpr int kSide = 32;
    auto t = Texture::create(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // A border 3 texels wide and a diagonal brace; where they cross a seam, the frame
            // colour wins.
            const bool frame = x < 3 || y < 3 || x >= kSide - 3 || y >= kSide - 3 || std::abs(x - y) < 2;
            const bool seam = y % 8 == 0;
            Color c{0.62f, 0.45f, 0.25f, 1};
            if (frame)
                c = {0.5f, 0.35f, 0.18f, 1};
            else if (seam)
                c = {0.42f, 0.3f, 0.16f, 1};
            t->setPixel(x, y, c);
        }
    }
    t->setName("crate");
    return t;
}

}  // namespace

std::shared_ptr<Texture> pavingTexture() {
    // Made on the first call. Callers share this object, so a change to it shows on every surface
    // that uses it.
    static const auto t = makePaving();
    return t;
}
std::shared_ptr<Texture> lawnTexture() {
    static const auto t = makeLawn();
    return t;
}
std::shared_ptr<Texture> crateTexture() {
    static const auto t = makeCrate();
    return t;
}

std::shared_ptr<engine::Texture> waterTexture() {
    constexpr int kSide = 64;
    auto texture = engine::Texture::create(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Whole periods across the tile keep it seamless.
            const float u = 2 * kPi * static_cast<float>(x) / kSide,
                        v = 2 * kPi * static_cast<float>(y) / kSide;
            // The wave stays within 0 to 1, so blue, for example, runs from 0.65 to 0.95.
            const float wave = 0.5f + 0.25f * std::sin(2 * u + std::sin(v)) + 0.25f * std::sin(3 * v + u);
            texture->setPixel(x, y, {0.10f + 0.25f * wave, 0.35f + 0.30f * wave, 0.65f + 0.30f * wave, 1});
        }
    }
    texture->setName("water");
    return texture;
}

}  // namespace city
