/*
 * Pictures are painted pixel by pixel from the pixel's coordinates, and the road from rows of
 * vertices joined by indices. Each call makes a new object and nothing is cached, so a caller that
 * wants to share one keeps the returned pointer.
 */
#include "showroom/demo_assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace showroom {

using namespace engine;

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

std::shared_ptr<Texture> badgeTexture() {
    constexpr int kSide = 32;
    auto texture = Texture::create(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool border = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
            // Cells are 8 pixels wide: pixel (8, 0) sums to 1 and is dark, (8, 8) sums to 2 and is
            // light. The two-pixel border is tested first and covers both.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 1;
            texture->setPixel(x, y,
                              border ? Color{1, 1, 1, 1}
                              : dark ? Color{0.3f, 0.3f, 0.3f, 1}
                                     : Color{0.9f, 0.9f, 0.9f, 1});
        }
    }
    texture->setName("badge");
    return texture;
}

std::shared_ptr<Texture> dialTexture() {
    constexpr int kSide = 64;
    auto texture = Texture::create(kSide, kSide, {1, 1, 1, 0});
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The bracket is the distance to the rim in radii, and half the side turns it into
            // pixels: the outermost pixels of the middle rows come out just under 0.5, while
            // corners go negative and clamp to clear.
            const float alpha = std::clamp((1 - r) * kSide / 2, 0.0f, 1.0f);  // one pixel of soft edge
            texture->setPixel(x, y, {1, 1, 1, alpha});
        }
    }
    texture->setName("dial");
    return texture;
}

std::shared_ptr<Mesh> roadArcMesh(float radius, float width, int segments) {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // One more pair than there are quads, to close the last one: 24 segments give 25 pairs, 50
    // vertices. segments must be at least 1, as it divides the angle.
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / segments * kPi / 2;
        const Vec3 out(std::cos(a), 0, std::sin(a));
        positions.push_back(out * (radius - width / 2));
        positions.push_back(out * (radius + width / 2));
        // u runs across the road and v grows by 1 per segment, so a repeating texture shows once
        // per quad.
        uvs.emplace_back(0, static_cast<float>(i));
        uvs.emplace_back(1, static_cast<float>(i));
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t inner = 2 * i, outer = inner + 1, nextInner = inner + 2, nextOuter = inner + 3;
        // Clockwise seen from above, so the road faces up.
        indices.insert(indices.end(), {inner, nextInner, outer, outer, nextInner, nextOuter});
    }
    return Mesh::fromTriangles("road arc", std::move(positions), std::move(indices), std::move(uvs));
}

}  // namespace showroom
