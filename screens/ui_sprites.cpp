#include "screens/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/render/texture.h"

namespace screens {

using engine::Color;
using engine::Texture;
using engine::Vec2;

namespace {

constexpr float kSpriteScale = 0.5f;   // texture pixels per reference pixel
constexpr float kRimPixels = 2;        // texture pixels of the darker rim
constexpr float kRimShade = 0.72f;     // brightness of the rim, 0..1
constexpr float kBottomShade = 0.86f;  // brightness at the bottom of the face, 0..1

// Signed distance (pixels) from a point to a rounded box centred at c with half size h and radius r.
float roundedBoxDistance(Vec2 p, Vec2 c, Vec2 h, float r) {
    const Vec2 q = glm::abs(p - c) - (h - Vec2(r));
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

std::shared_ptr<Texture> roundedBoxSprite(Vec2 size, float radius) {
    static std::map<std::pair<int, int>, std::map<int, std::shared_ptr<Texture>>> made;
    const int w = std::max(4, static_cast<int>(std::lround(size.x * kSpriteScale)));
    const int h = std::max(4, static_cast<int>(std::lround(size.y * kSpriteScale)));
    const int r = std::clamp(static_cast<int>(std::lround(radius * kSpriteScale)), 1, std::min(w, h) / 2);
    auto& slot = made[{w, h}][r];
    if (slot) return slot;

    auto texture = Texture::create(w, h, Color{1, 1, 1, 0});
    const Vec2 centre(static_cast<float>(w) / 2, static_cast<float>(h) / 2);
    const Vec2 half = centre;
    for (int y = 0; y < h; ++y) {
        const float shade = 1 - (1 - kBottomShade) * static_cast<float>(y) / static_cast<float>(h - 1);
        for (int x = 0; x < w; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float d = roundedBoxDistance(p, centre, half, static_cast<float>(r));
            const float alpha = coverage(d);
            if (alpha <= 0) continue;
            const float rim = coverage(-d - kRimPixels);  // 1 inside the rim, 0 on it
            const float tone = shade * (kRimShade + (1 - kRimShade) * rim);
            texture->setPixel(x, y, Color{tone, tone, tone, alpha});
        }
    }
    texture->setName("RoundedBox");
    slot = texture;
    return slot;
}

std::shared_ptr<Texture> arrowSprite(bool pointsLeft) {
    static std::shared_ptr<Texture> made[2];
    auto& slot = made[pointsLeft ? 1 : 0];
    if (slot) return slot;
    constexpr int kSide = 64;
    auto texture = Texture::create(kSide, kSide, Color{1, 1, 1, 0});
    // A triangle from (16, 10) and (16, 54) to (52, 32), antialiased by the distance to its edges.
    const Vec2 a(16, 10), b(16, 54), c(52, 32);
    // Distance from the edge's line, positive on the triangle's side (the corners wind clockwise on
    // screen, y down).
    auto edge = [](Vec2 p, Vec2 from, Vec2 to) {
        const Vec2 d = glm::normalize(to - from);
        return (p.y - from.y) * d.x - (p.x - from.x) * d.y;
    };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (pointsLeft) p.x = kSide - p.x;
            const float inside = std::min({edge(p, b, a), edge(p, a, c), edge(p, c, b)});
            const float alpha = std::clamp(inside + 0.5f, 0.0f, 1.0f);
            if (alpha > 0) texture->setPixel(x, y, Color{1, 1, 1, alpha});
        }
    }
    texture->setName(pointsLeft ? "ArrowLeft" : "ArrowRight");
    slot = texture;
    return slot;
}

std::shared_ptr<Texture> padlockSprite() {
    static std::shared_ptr<Texture> slot;
    if (slot) return slot;
    constexpr int kSide = 96;
    auto texture = Texture::create(kSide, kSide, Color{1, 1, 1, 0});
    const Vec2 shackleCentre(48, 40);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Body: a rounded box in the lower part; the keyhole a darker dot and slot.
            const float body = roundedBoxDistance(p, {48, 66}, {30, 24}, 6);
            // Shackle: a ring of radius 20, 7 px thick, upper half and the legs down into the body.
            const float ring = std::abs(glm::length(p - shackleCentre) - 19) - 4.5f;
            const bool upper = p.y <= shackleCentre.y + 4;
            const float leg = std::min(std::abs(p.x - 29), std::abs(p.x - 67)) - 4.5f;
            float shackle = upper ? ring : (p.y < 48 ? leg : 1e9f);
            const float alphaBody = coverage(body);
            const float alphaShackle = coverage(shackle);
            const float alpha = std::max(alphaBody, alphaShackle);
            if (alpha <= 0) continue;
            const float hole =
                std::min(glm::length(p - Vec2(48, 62)) - 6, roundedBoxDistance(p, {48, 72}, {3, 9}, 2));
            const float tone = alphaBody > 0 ? 1 - 0.65f * coverage(hole) : 0.85f;
            texture->setPixel(x, y, Color{tone, tone, tone, alpha});
        }
    }
    texture->setName("Padlock");
    slot = texture;
    return slot;
}

}  // namespace screens
