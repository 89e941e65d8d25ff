/*
 * Gives each distinct colour a block in one shared texture and returns the uv of that block.
 * Blocks are handed out in order of first request and stay put, so uvs already stored in meshes
 * remain valid as more colours arrive.
 */
#include "city/palette.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace city {

namespace {

struct Entries {
    std::shared_ptr<engine::Texture> texture = engine::Texture::create(Palette::kSide, Palette::kSide);
    std::vector<engine::Color> colours;
    bool loggedFull = false;
    Entries() { texture->setName("palette"); }
};

Entries& entries() {
    static Entries e;
    return e;
}

}  // namespace

engine::Vec2 Palette::uvOf(engine::Color color) {
    Entries& e = entries();
    std::size_t index = 0;
    while (index < e.colours.size() && !(e.colours[index] == color)) ++index;
    // Not found, so index is also the next free entry.
    if (index == e.colours.size()) {
        if (e.colours.size() >= static_cast<std::size_t>(kEntries)) {
            if (!e.loggedFull) {
                e.loggedFull = true;
                engine::Log::error("palette: more than 64 colours; later ones take the last entry's");
            }
            index = kEntries - 1;
        } else {
            e.colours.push_back(color);
            // Entries fill rows of eight: index 10 goes to column 2, row 1.
            const int x0 = static_cast<int>(index % 8) * kBlock, y0 = static_cast<int>(index / 8) * kBlock;
            for (int y = y0; y < y0 + kBlock; ++y)
                for (int x = x0; x < x0 + kBlock; ++x) e.texture->setPixel(x, y, color);
        }
    }
    // The block's centre, half a block from its neighbours, so filtering there does not mix in
    // their colours. Index 10 gives (0.3125, 0.1875).
    const float u = (static_cast<float>(index % 8) + 0.5f) / 8,
                v = (static_cast<float>(index / 8) + 0.5f) / 8;
    return {u, v};
}

std::shared_ptr<engine::Texture> Palette::texture() {
    return entries().texture;
}

}  // namespace city
